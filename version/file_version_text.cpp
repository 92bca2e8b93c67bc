#include "file_version_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>

#include "utf16_text.h"
#endif

namespace qx {

#ifdef _WIN32
namespace {

// The version functions take names in the ANSI code page.
std::string ansiName(const std::string& utf8) {
    const std::wstring wide = windows::widen(utf8);
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, nullptr,
                        nullptr);
    return ansi;
}

}  // namespace

std::optional<std::string> GetFileVersionText(const std::string& fileName) {
    const std::string name = ansiName(fileName);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(name.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    // Reserved here and released when the function returns.
    const std::unique_ptr<char[]> info(new char[size]);
    if (!GetFileVersionInfoA(name.c_str(), 0, size, info.get()))
        return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.get(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::optional<std::string> ownFileVersionText() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return GetFileVersionText(windows::narrow(path));
        }
        path.resize(path.size() * 2);
    }
}

#else

std::optional<std::string> GetFileVersionText(const std::string&) { return std::nullopt; }
std::optional<std::string> ownFileVersionText() { return std::nullopt; }

#endif

}  // namespace qx
