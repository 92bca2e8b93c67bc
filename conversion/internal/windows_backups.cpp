#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "conversion/internal/windows_backups.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <utility>

#include "conversion/io_error.h"
#include "conversion/internal/private_names.h"
#include "conversion/internal/windows_errors.h"
#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"

namespace qx::conversion::windows {
namespace {

namespace op = operation;

bool exists(DWORD code) { return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS; }

// A private name beside `backupPath`, for a moment (a file about to become
// the backup) or until the new map is in place (the older backup).
std::string privateNameBeside(const std::string& backupPath) {
    const auto cut = backupPath.find_last_of("\\/:");
    return nextPrivateName(cut == std::string::npos ? std::string_view()
                                                    : std::string_view(backupPath).substr(0, cut + 1));
}

// Where links are refused (FAT, a share without them), a copy does; it
// takes the file's attributes with it.
void copyAsBackup(const std::wstring& from, const std::string& backupPath, bool replaceExisting) {
    if (!CopyFileW(from.c_str(), windowsPath(backupPath).c_str(), replaceExisting ? FALSE : TRUE))
        throw lastError(op::kKeepBackup, backupPath);
}

}  // namespace

std::vector<std::string> namesIn(const std::string& directory, const std::string& prefix) {
    std::string pattern = directory.empty() ? std::string(".") : directory;
    if (pattern.back() != '\\' && pattern.back() != '/')
        pattern += '\\';
    // The system matches the pattern as it lists: under Wine a folder of
    // 2,000 maps is read in about 1 ms so, in 15 to 30 ms name by name.
    pattern += prefix + '*';
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileExW(windowsPath(pattern).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0));
    if (!search) {
        if (!prefix.empty() && GetLastError() == ERROR_FILE_NOT_FOUND)
            return {};
        throw lastError(op::kListDestination, directory);
    }
    std::vector<std::string> names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(unicode::narrow(name));
    } while (FindNextFileW(search.get(), &found));
    const DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES)
        throw windowsError(code, op::kListDestination, directory);
    return names;
}

namespace {

bool isReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The older backup under `backupPath` moves to a private name until the new
// map is in place. Where links are, it gets a second name and keeps its own,
// so that the backup's name never stands empty; true then. False where the
// file system has no links: the older backup is renamed. Empty, and false,
// when nothing stands there.
std::string setAside(const std::string& backupPath, bool& stillNamed) {
    stillNamed = false;
    const std::wstring backup = windowsPath(backupPath);
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {};
        throw windowsError(code, op::kKeepBackup, backupPath);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw windowsError(ERROR_DIRECTORY, op::kKeepBackup, backupPath);
    const std::string aside = privateNameBeside(backupPath);
    if (CreateHardLinkW(windowsPath(aside).c_str(), backup.c_str(), nullptr)) {
        stillNamed = true;
        return aside;
    }
    if (!MoveFileExW(backup.c_str(), windowsPath(aside).c_str(), 0))
        throw lastError(op::kKeepBackup, backupPath);
    return aside;
}

// Gives `path` its backup name, replacing a file there only with
// `replaceExisting`. A read-only map's backup is a copy: a second name would
// share the mark the move into place takes off the map.
void makeBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    const std::wstring from = windowsPath(path);
    if (isReadOnlyFile(from)) {
        copyAsBackup(from, backupPath, replaceExisting);
        return;
    }
    if (!replaceExisting) {
        if (CreateHardLinkW(windowsPath(backupPath).c_str(), from.c_str(), nullptr))
            return;
        const DWORD code = GetLastError();
        if (exists(code))
            throw windowsError(code, op::kKeepBackup, backupPath);
        copyAsBackup(from, backupPath, false);
        return;
    }
    // A second name first, then moved over the older backup in one step.
    const std::wstring staging = windowsPath(privateNameBeside(backupPath));
    if (!CreateHardLinkW(staging.c_str(), from.c_str(), nullptr)) {
        copyAsBackup(from, backupPath, true);
        return;
    }
    if (!MoveFileExW(staging.c_str(), windowsPath(backupPath).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const IoError error = lastError(op::kKeepBackup, backupPath);
        DeleteFileW(staging.c_str());
        throw error;
    }
}

// A read-only file's mark off, so that it can be replaced or deleted.
void makeWritable(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        SetFileAttributesW(path.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
    }
}

// Removes a file of ours, read-only or not.
void removeFile(const std::wstring& path) {
    makeWritable(path);
    DeleteFileW(path.c_str());
}

bool sameBytes(const std::string& one, const std::string& other);

}  // namespace

KeptBackup keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    KeptBackup kept{backupPath, {}};
    bool olderStillNamed = false;
    if (replaceExisting)
        kept.olderBackup = setAside(backupPath, olderStillNamed);
    try {
        makeBackup(path, backupPath, olderStillNamed);
    } catch (...) {
        // A second name of a backup that still has its own goes; a renamed
        // one gets its name back.
        if (olderStillNamed)
            DeleteFileW(windowsPath(kept.olderBackup).c_str());
        else if (!kept.olderBackup.empty())
            MoveFileExW(windowsPath(kept.olderBackup).c_str(), windowsPath(backupPath).c_str(), 0);
        throw;
    }
    return kept;
}

namespace {

// The volume and index of the file under `path`, for telling two names of
// one file.
std::optional<std::pair<DWORD, ULONGLONG>> fileIdOf(const std::string& path) {
    const UniqueHandle handle(CreateFileW(windowsPath(path).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info))
        return std::nullopt;
    return std::pair{info.dwVolumeSerialNumber,
                     (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// True when the two names hold the same bytes: one file, or a copy of it.
bool sameBytes(const std::string& one, const std::string& other) {
    const auto a = fileIdOf(one);
    if (a && a == fileIdOf(other))
        return true;
    const auto open = [](const std::string& path) {
        return UniqueHandle(CreateFileW(windowsPath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    const UniqueHandle first = open(one);
    const UniqueHandle second = open(other);
    LARGE_INTEGER firstSize{};
    LARGE_INTEGER secondSize{};
    if (!first || !second || !GetFileSizeEx(first.get(), &firstSize) ||
        !GetFileSizeEx(second.get(), &secondSize) || firstSize.QuadPart != secondSize.QuadPart)
        return false;
    static thread_local char firstBytes[1 << 16];
    static thread_local char secondBytes[1 << 16];
    for (LONGLONG at = 0; at < firstSize.QuadPart;) {
        DWORD got = 0;
        DWORD gotToo = 0;
        if (!ReadFile(first.get(), firstBytes, sizeof firstBytes, &got, nullptr) || got == 0 ||
            !ReadFile(second.get(), secondBytes, got, &gotToo, nullptr) || gotToo != got ||
            std::memcmp(firstBytes, secondBytes, got) != 0)
            return false;
        at += got;
    }
    return true;
}

}  // namespace

void renameBackup(const std::string& path, const std::string& backupPath) {
    // Without MOVEFILE_REPLACE_EXISTING a file under the name refuses it.
    if (!MoveFileExW(windowsPath(path).c_str(), windowsPath(backupPath).c_str(), 0))
        throw lastError(op::kKeepBackup, backupPath);
}

void dropBackup(const std::string& path, const KeptBackup& backup) noexcept {
    if (!sameBytes(path, backup.path)) {
        // The map was replaced after all: its backup is what stays.
        releaseBackup(backup);
        return;
    }
    const std::wstring backupName = windowsPath(backup.path);
    if (!backup.olderBackup.empty()) {
        // A read-only copy of the map cannot be replaced as it is.
        makeWritable(backupName);
        if (MoveFileExW(windowsPath(backup.olderBackup).c_str(), backupName.c_str(),
                        MOVEFILE_REPLACE_EXISTING))
            return;
    }
    if (fileIdOf(path) == fileIdOf(backup.path))
        DeleteFileW(backupName.c_str());
    else
        removeFile(backupName);
}

void releaseBackup(const KeptBackup& backup) noexcept {
    if (!backup.olderBackup.empty())
        removeFile(windowsPath(backup.olderBackup));
}

}  // namespace qx::conversion::windows
