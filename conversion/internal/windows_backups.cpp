#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "conversion/internal/windows_backups.h"

#include <windows.h>

#include <atomic>
#include <optional>
#include <utility>

#include "conversion/io_error.h"
#include "conversion/internal/windows_errors.h"
#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"

namespace qx::conversion::windows {
namespace {

namespace op = operation;

bool exists(DWORD code) { return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS; }

// A name beside `backupPath` that nothing else uses, for the moment before
// it becomes the backup.
std::string stagingNameFor(const std::string& backupPath) {
    static std::atomic<unsigned> counter{0};
    const auto cut = backupPath.find_last_of("\\/:");
    const std::string prefix = cut == std::string::npos ? std::string() : backupPath.substr(0, cut + 1);
    return prefix + ".qx2qx1-backup-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++);
}

// Where links are refused (FAT, a share without them), a copy does; it
// takes the file's attributes with it.
void copyAsBackup(const std::wstring& from, const std::string& backupPath, bool replaceExisting) {
    if (!CopyFileW(from.c_str(), windowsPath(backupPath).c_str(), replaceExisting ? FALSE : TRUE))
        throw lastError(op::kKeepBackup, backupPath);
}

}  // namespace

std::vector<std::string> namesIn(const std::string& directory) {
    std::string pattern = directory.empty() ? std::string(".") : directory;
    if (pattern.back() != '\\' && pattern.back() != '/')
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileExW(windowsPath(pattern).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0));
    if (!search)
        throw lastError(op::kListDestination, directory);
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

void keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    const std::wstring from = windowsPath(path);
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
    const std::wstring staging = windowsPath(stagingNameFor(backupPath));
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

}  // namespace

void dropBackup(const std::string& path, const std::string& backupPath) noexcept {
    const auto file = fileIdOf(path);
    if (file && file == fileIdOf(backupPath))
        DeleteFileW(windowsPath(backupPath).c_str());
}

}  // namespace qx::conversion::windows
