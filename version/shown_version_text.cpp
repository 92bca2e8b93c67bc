/*
 * Chooses the version text to show. It tries the named file's own record first, then the running
 * executable's record when the name matches its file name, and last the version the build
 * declares.
 */
#include "version/shown_version_text.h"

#include "version/file_version_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "unicode/utf16_text.h"
#endif

namespace qx::version {
namespace {

#ifdef _WIN32
std::string foldAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Windows names files without regard to case.
bool isOwnExecutableName(const std::string& fileName) {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path cut off at MAX_PATH counts as no match; the buffer is not grown here.
    if (length == 0 || length >= path.size())
        return false;
    path.resize(length);
    const std::string own = unicode::narrow(std::filesystem::path(path).filename().wstring());
    // Only final components are compared, each lowercased byte by byte, so "QX.EXE" matches
    // "qx.exe".
    return foldAscii(own) == foldAscii(fileName);
}
#endif

}  // namespace

std::string shownVersionText(const std::string& fileName) {
    if (const auto text = GetFileVersionText(fileName))
        return *text;
#ifdef _WIN32
    // Reached when the name yields no record, as when the program was started from another
    // directory.
    if (isOwnExecutableName(fileName))
        if (const auto text = ownFileVersionText())
            return *text;
#endif
    return QX_DECLARED_VERSION;
}

}  // namespace qx::version
