#include "conversion/windows_paths.h"

#include "unicode/utf16_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace qx::conversion::windows {
namespace {

// A directory's path must leave room for an 8.3 file name below it.
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

std::wstring fullPath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return full;
}

// The prefix turns off the system's own clean-up of the path, so it is
// done before: "/" becomes "\", "." and ".." are resolved.
std::wstring withLongPrefix(const std::wstring& full) {
    if (full.size() < kClassicLimit || full.starts_with(kLongPrefix))
        return full;
    if (full.starts_with(L"\\\\"))
        return std::wstring(kLongUncPrefix) + full.substr(2);
    return std::wstring(kLongPrefix) + full;
}

}  // namespace

std::wstring windowsPath(std::string_view utf8) {
    std::wstring path = unicode::widen(utf8);
    if (path.starts_with(kLongPrefix))
        return path;
    // A short relative name below a deep working directory is long too.
    const std::wstring full = fullPath(path);
    return full.size() < kClassicLimit ? path : withLongPrefix(full);
}

std::wstring absoluteWindowsPath(std::string_view utf8) {
    const std::wstring path = unicode::widen(utf8);
    if (path.starts_with(kLongPrefix))
        return path;
    return withLongPrefix(fullPath(path));
}

}  // namespace qx::conversion::windows
