#pragma once

#include <string>
#include <string_view>

// The core's paths are UTF-8; Windows takes and gives UTF-16.
namespace qx::windows {

// Names that are not valid UTF-16 (an unpaired surrogate) go through as
// WTF-8 and come back unchanged, so that such a folder is still used by its
// real name.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The UTF-16 path for the wide-character API. A path whose full form is too
// long for the classic limit of MAX_PATH is made absolute and given the
// "\\?\" prefix ("\\?\UNC\" for a share), which lifts the limit; a shorter
// one is left as it is, so that relative names keep their usual meaning.
std::wstring windowsPath(std::string_view utf8);

// The same made absolute against the working directory, for the calls that
// take no relative names (a rename by handle).
std::wstring absoluteWindowsPath(std::string_view utf8);

}  // namespace qx::windows
