#pragma once

#include <string>
#include <string_view>

// The core's paths, UTF-8, as the wide-character API takes them.
namespace qx::conversion::windows {

// The UTF-16 path for the wide-character API. A path whose full form is too
// long for the classic limit of MAX_PATH is made absolute and given the
// "\\?\" prefix ("\\?\UNC\" for a share), which lifts the limit; a shorter
// one is left as it is, so that relative names keep their usual meaning.
std::wstring windowsPath(std::string_view utf8);

// The same made absolute against the working directory, for the calls that
// take no relative names (a rename by handle).
std::wstring absoluteWindowsPath(std::string_view utf8);

}  // namespace qx::conversion::windows
