/*
 * Reads the fixed file version from a file's Windows version resource and formats it as four
 * dotted decimals. Both entry points go through the wide-character reader: one widens a UTF-8
 * name, and the other asks the system for the running executable's path. On other systems both
 * return nothing.
 */
#include "version/file_version_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>

#include "unicode/utf16_text.h"
#endif

namespace qx::version {

#ifdef _WIN32
namespace {

// Through the wide functions, so that a name the ANSI code page cannot
// spell is read as well.
std::optional<std::string> versionTextOf(const std::wstring& name) {
    DWORD ignored = 0;
    // Zero means the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    // Reserved here and released when the function returns.
    const std::unique_ptr<char[]> info(new char[size]);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, info.get()))
        return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block holds VS_FIXEDFILEINFO; a block shorter than that structure is refused.
    if (!VerQueryValueW(info.get(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionLS));
}

}  // namespace

std::optional<std::string> GetFileVersionText(const std::string& fileName) {
    return versionTextOf(unicode::widen(fileName));
}

std::optional<std::string> ownFileVersionText() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::nullopt;
        // A length equal to the buffer size means the path was cut off, so the buffer doubles from
        // 260 and the call repeats.
        if (length < path.size()) {
            path.resize(length);
            return versionTextOf(path);
        }
        path.resize(path.size() * 2);
    }
}

#else

std::optional<std::string> GetFileVersionText(const std::string&) { return std::nullopt; }
std::optional<std::string> ownFileVersionText() { return std::nullopt; }

#endif

}  // namespace qx::version
