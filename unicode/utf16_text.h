#pragma once

#include <string>
#include <string_view>

// The program's texts and names are UTF-8; Windows takes and gives UTF-16.
namespace qx::unicode {

// Names that are not valid UTF-16 (an unpaired surrogate) go through as
// WTF-8 and come back unchanged, so that such a folder is still used by its
// real name.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace qx::unicode
