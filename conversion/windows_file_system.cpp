// The file system of Windows. Paths are UTF-8 and go to the wide-character API.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "conversion/internal/windows_backups.h"
#include "conversion/internal/private_names.h"
#include "conversion/internal/view_buffer.h"
#include "conversion/internal/windows_errors.h"
#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"

namespace qx::conversion {
namespace {

using windows::FindHandle;
using windows::lastError;
using windows::UniqueHandle;
using windows::windowsError;
using windows::windowsPath;

namespace op = operation;

// How an open file stands: its size, last write and file ID. Windows keeps
// the last write time of a file current as it is written, whoever writes.
std::optional<FileStamp> stampOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = (static_cast<Offset>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    stamp.identity =
        FileIdentity{info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return stamp;
}

std::optional<FileIdentity> identityOf(HANDLE handle) {
    const auto stamp = stampOf(handle);
    if (!stamp)
        return std::nullopt;
    return stamp->identity;
}

// A handle that reads nothing, only tells which file stands at `wide`
// (a directory too); empty when none does.
UniqueHandle openForIdentity(const std::wstring& wide) {
    return UniqueHandle(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

class WindowsInputFile final : public InputFile {
public:
    // Bytes [0, opening.size) of the file.
    WindowsInputFile(UniqueHandle handle, const FileStamp& opening, std::string path)
        : handle_(std::move(handle)), size_(opening.size), path_(std::move(path)), opening_(opening) {}

    Offset size() const override { return size_; }
    std::optional<FileIdentity> identity() const override { return opening_.identity; }
    std::optional<FileStamp> openingStamp() const override { return opening_; }
    std::optional<FileStamp> currentStamp() override {
        const auto now = stampOf(handle_.get());
        if (!now)
            throw lastError(op::kReadMap, path_);
        return now;
    }

    std::span<const std::uint8_t> view(Offset offset, std::size_t length) override {
        return buffer_.view(
            offset, length, size_,
            [this](std::uint8_t* into, Offset from, std::size_t count) { return readAt(into, from, count); });
    }

private:
    std::size_t readAt(std::uint8_t* into, Offset from, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            OVERLAPPED at{};
            const Offset position = from + got;
            at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
            if (!ReadFile(handle_.get(), into + got, chunk, &n, &at)) {
                if (GetLastError() == ERROR_HANDLE_EOF)
                    break;
                throw lastError(op::kReadMap, path_);
            }
            if (n == 0)
                break;
            got += n;
        }
        return got;
    }

    UniqueHandle handle_;
    Offset size_;
    std::string path_;
    FileStamp opening_;
    ViewBuffer buffer_;
};

// Marks an open file to be deleted when its last handle closes, or takes
// that mark away again.
bool setDeleteOnClose(HANDLE handle, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool isReadOnly(const FileRights& rights) { return (rights.permissions & 0222) == 0; }

bool setAttributes(HANDLE handle, DWORD attributes) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// A temporary file held open without sharing: no other program can open,
// rename or remove it while this run has it. A private one is marked to be
// deleted when it closes, so that a killed run leaves nothing.
class WindowsTemporaryFile final : public TemporaryFile {
public:
    WindowsTemporaryFile(UniqueHandle handle, std::string path, bool deleteOnClose)
        : handle_(std::move(handle)), path_(std::move(path)), deleteOnClose_(deleteOnClose) {}
    ~WindowsTemporaryFile() override { discard(); }

    const std::string& path() const override { return path_; }

    void write(std::span<const std::uint8_t> bytes) override {
        const std::uint8_t* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
            if (!WriteFile(handle_.get(), data, chunk, &n, nullptr))
                throw lastError(op::kWriteTemporary, path_);
            if (n == 0)
                throw windowsError(ERROR_DISK_FULL, op::kWriteTemporary, path_);
            data += n;
            left -= n;
            written_ += n;
        }
    }

    void close() override {}

    std::unique_ptr<InputFile> openContents() override {
        UniqueHandle copy;
        if (!DuplicateHandle(GetCurrentProcess(), handle_.get(), GetCurrentProcess(), copy.put(), 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            throw lastError(op::kPlace, path_);
        // The bytes this run wrote, whatever size the file has.
        FileStamp written = stampOf(copy.get()).value_or(FileStamp{});
        written.size = written_;
        return std::make_unique<WindowsInputFile>(std::move(copy), written, path_);
    }

    // Access rights on Windows come from the destination folder's inherited
    // permissions; what is copied is whether the file is read-only, from the
    // map it replaces (a new map is an ordinary file).
    void applyRights(const FileRights& rights, RightsUse use) override {
        readOnly_ = use == RightsUse::Replace && isReadOnly(rights);
    }

    void moveTo(const std::string& target, bool flushFirst) override {
        if (flushFirst && !FlushFileBuffers(handle_.get()))
            throw lastError(op::kFlush, target);
        if (deleteOnClose_ && !setDeleteOnClose(handle_.get(), false))
            throw lastError(op::kPlace, target);
        // The converted map is an ordinary file, whatever the temporary was,
        // or read-only like the one it replaces: it has its attributes
        // before it has the name, and a file may be renamed while read-only.
        if (!setAttributes(handle_.get(), readOnly_ ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) ||
            !replaceTarget(target)) {
            const IoError error = lastError(op::kPlace, target);
            // A read-only file cannot be deleted: ordinary again, it can.
            setAttributes(handle_.get(), FILE_ATTRIBUTE_NORMAL);
            if (deleteOnClose_)
                setDeleteOnClose(handle_.get(), true);
            throw error;
        }
        if (!handle_.close())
            throw lastError(op::kPlace, target);
    }

    bool moveToIfAbsent(const std::string& target, const FileRights& rights) override {
        applyRights(rights, RightsUse::NewFile);
        if (deleteOnClose_ && !setDeleteOnClose(handle_.get(), false))
            return false;
        if (!setAttributes(handle_.get(), FILE_ATTRIBUTE_NORMAL) || !renameOver(target, false)) {
            if (deleteOnClose_)
                setDeleteOnClose(handle_.get(), true);
            return false;
        }
        if (!handle_.close())
            throw lastError(op::kPlace, target);
        return true;
    }

    void discard() noexcept override {
        if (!handle_)
            return;
        setDeleteOnClose(handle_.get(), true);
        handle_.reset();
    }

private:
    // A read-only file cannot be replaced: its mark is taken off for the
    // rename and put back when the rename fails, so that a failed move
    // leaves the old map as it was (should even that fail, the old map is
    // there, whole, only no longer read-only). The error is the rename's.
    bool replaceTarget(const std::string& target) {
        const std::wstring wide = windowsPath(target);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_READONLY) &&
                              !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (readOnly) {
            const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
            if (!SetFileAttributesW(wide.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL))
                return false;
        }
        if (renameOver(target, true))
            return true;
        const DWORD code = GetLastError();
        if (readOnly)
            SetFileAttributesW(wide.c_str(), attributes);
        SetLastError(code);
        return false;
    }

    // Renames the open file to `target` (over a file there, when `replace`)
    // in one step: the handle stays the only one on it, so nobody can take
    // the file between closing and moving.
    bool renameOver(const std::string& target, bool replace) {
        const std::wstring wide = windows::absoluteWindowsPath(target);
        std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + wide.size() * sizeof(wchar_t));
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
        std::copy(wide.begin(), wide.end(), rename->FileName);
        return SetFileInformationByHandle(handle_.get(), FileRenameInfo, rename,
                                          static_cast<DWORD>(buffer.size())) != 0;
    }

    UniqueHandle handle_;
    std::string path_;
    bool deleteOnClose_;
    bool readOnly_ = false;
    Offset written_ = 0;
};

constexpr DWORD kTemporaryAccess = GENERIC_READ | GENERIC_WRITE | DELETE;

// `directory` with a trailing separator, or "" for the working directory.
std::string directoryPrefixOf(const std::string& directory) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/')
        return directory;
    return directory + '\\';
}

// Locks all the file's bytes: false when another program holds a lock of
// them. Under Wine a lock of bytes is a POSIX lock, and a sharing mode binds
// Windows programs alone, so this is how a run of each kind sees the other's
// files. A file system that keeps no such locks leaves the sharing mode to it.
bool lockAllBytes(HANDLE handle) {
    OVERLAPPED whole{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &whole) ||
           GetLastError() != ERROR_LOCK_VIOLATION;
}

bool processRunning(std::uint64_t process) {
    if (process > 0xFFFFFFFFu)
        return false;
    const UniqueHandle handle(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process)));
    if (!handle)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // one we may not ask about runs
    DWORD code = 0;
    return !(GetExitCodeProcess(handle.get(), &code) && code != STILL_ACTIVE);
}

FileClock::time_point timeOf(const LARGE_INTEGER& fileTime) {
    // Windows counts hundreds of nanoseconds from 1601, the clock from 1970.
    constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
    return FileClock::time_point(std::chrono::duration_cast<FileClock::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(fileTime.QuadPart - kFrom1601To1970)));
}

// When the file last changed: its bytes, its names or its attributes.
FileClock::time_point lastChangeOf(const FILE_BASIC_INFO& info) {
    return std::max({timeOf(info.CreationTime), timeOf(info.LastWriteTime), timeOf(info.ChangeTime)});
}

// Removes the file under `path` if no run can still own it. A live run of
// this program on Windows holds its file without sharing, so the open fails
// then; qx2qx1 on the Linux side of Wine holds a lock of its bytes, which
// Wine shows; a run on another machine shows only in its age.
void removeIfStale(const std::string& path, const PrivateName& name, FileClock::time_point now) {
    const UniqueHandle handle(CreateFileW(windowsPath(path).c_str(),
                                          GENERIC_READ | DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle || !lockAllBytes(handle.get()))
        return;
    FILE_BASIC_INFO info{};
    constexpr DWORD kNotAFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    if (GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &info, sizeof info) &&
        !(info.FileAttributes & kNotAFile) &&
        isStalePrivateName(name, thisHostPart(), now - lastChangeOf(info), processRunning))
        setDeleteOnClose(handle.get(), true);
}

class WindowsFileSystem final : public FileSystem {
public:
    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        UniqueHandle handle(CreateFileW(windowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle)
            throw lastError(op::kOpenMap, path);
        if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
            IoError error = IoError::notRegularFile("a device");
            error.locate(op::kOpenMap, path);
            throw error;
        }
        // The size the pass converts is the one of the opening stamp, so that a
        // map that grows from here on is seen to have changed.
        const auto opening = stampOf(handle.get());
        if (!opening)
            throw lastError(op::kOpenMap, path);
        return std::make_unique<WindowsInputFile>(std::move(handle), *opening, path);
    }

    std::unique_ptr<TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                          const std::string& forPath) override {
        static std::atomic<unsigned> counter{0};
        removeStalePrivateNamesOnce(directory);
        const std::string prefix = directoryPrefixOf(directory);
        for (int tries = 0; tries < 1000; ++tries) {
            const std::string candidate =
                prefix + privateName(thisHostPart(), GetCurrentProcessId(), counter++);
            UniqueHandle handle(CreateFileW(windowsPath(candidate).c_str(), kTemporaryAccess, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY,
                                            nullptr));
            if (!handle) {
                if (GetLastError() == ERROR_FILE_EXISTS)
                    continue;
                throw lastError(op::kCreateTemporary, forPath);
            }
            if (!setDeleteOnClose(handle.get(), true))
                throw lastError(op::kCreateTemporary, forPath);
            // Locked for qx2qx1 on the Linux side of Wine, whose sweep sees a
            // lock of bytes but no sharing mode; should such a sweep have
            // taken the name before the lock, another name is made.
            if (!lockAllBytes(handle.get()))
                continue;
            const UniqueHandle named = openForIdentity(windowsPath(candidate));
            const std::optional<FileIdentity> ours = identityOf(handle.get());
            if (!named || !ours || identityOf(named.get()) != ours)
                continue;
            return std::make_unique<WindowsTemporaryFile>(std::move(handle), forPath, true);
        }
        throw windowsError(ERROR_FILE_EXISTS, op::kCreateTemporary, forPath);
    }

    std::unique_ptr<TemporaryFile> openSharedTemporary(const std::string& path,
                                                       const InputFile& source) override {
        const std::wstring wide = windowsPath(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A link planted under this name is removed, not followed.
            if (!DeleteFileW(wide.c_str()) && !RemoveDirectoryW(wide.c_str()))
                throw lastError(op::kCreateTemporary, path);
        }
        // Opened without sharing: this handle is the lock.
        UniqueHandle handle(CreateFileW(wide.c_str(), kTemporaryAccess, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) {
                if (isTheSource(wide, source))
                    throw IoError::temporaryIsTheMap(path);
                throw IoError::temporaryInUse(path);
            }
            throw lastError(op::kCreateTemporary, path);
        }
        // The two kinds of window converting in one folder see each other.
        if (!lockAllBytes(handle.get()))
            throw IoError::temporaryInUse(path);
        // Such a program may also have moved the file away as its output
        // before we held it: the name must still be this file's.
        const UniqueHandle named = openForIdentity(wide);
        const std::optional<FileIdentity> ours = identityOf(handle.get());
        if (!named || !ours || identityOf(named.get()) != ours)
            throw IoError::temporaryInUse(path);
        if (!SetEndOfFile(handle.get()))
            throw lastError(op::kCreateTemporary, path);
        return std::make_unique<WindowsTemporaryFile>(std::move(handle), path, false);
    }

    std::optional<FileRights> rightsOf(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(windowsPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return std::nullopt;
        FileRights rights;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            rights.permissions = 0444;
        return rights;
    }

    std::optional<FileIdentity> identityAt(const std::string& path) override {
        const UniqueHandle probe = openForIdentity(windowsPath(path));
        if (!probe)
            return std::nullopt;
        return identityOf(probe.get());
    }

    // The system's own rule on every volume it names, FAT, exFAT and NTFS
    // alike, and Wine's over Unix folders.
    NameRule nameRuleOf(const std::string&) override { return NameRule::IgnoresCase; }

    bool isDirectory(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(windowsPath(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    void createDirectories(const std::string& path) override {
        if (const DWORD code = makeDirectories(path); code != ERROR_SUCCESS)
            throw windowsError(code, op::kCreateDirectory, path);
    }

    // NTFS keeps a rename in its journal; there is no directory to flush.
    void syncDirectory(const std::string&) override {}

    std::vector<std::string> namesIn(const std::string& directory) override {
        return windows::namesIn(directory);
    }

    std::vector<std::string> namesStartingWith(const std::string& directory,
                                               const std::string& prefix) override {
        return windows::namesIn(directory, prefix);
    }

    void removeLeftovers(const std::string& directory) override { removeStalePrivateNamesOnce(directory); }

    KeptBackup keepBackup(const std::string& path, const std::string& backupPath,
                          bool replaceExisting) override {
        return windows::keepBackup(path, backupPath, replaceExisting);
    }

    void renameBackup(const std::string& path, const std::string& backupPath) override {
        windows::renameBackup(path, backupPath);
    }

    void dropBackup(const std::string& path, const KeptBackup& backup) noexcept override {
        windows::dropBackup(path, backup);
    }

    void releaseBackup(const KeptBackup& backup) noexcept override { windows::releaseBackup(backup); }

private:
    // Makes the directory and its missing parents; the error code of the
    // first that could not be made, or ERROR_SUCCESS.
    // Not std::filesystem::create_directories: mingw's libstdc++ (GCC 12)
    // makes directories through _wmkdir and answers with the C library's
    // errno, so the Windows code the error reports is lost (a write-protected
    // disk, a sharing violation and a refusal all come back as EACCES), and
    // under Wine a folder on a drive that does not exist comes back as
    // ENAMETOOLONG rather than "path not found".
    DWORD makeDirectories(const std::string& path) {
        if (CreateDirectoryW(windowsPath(path).c_str(), nullptr))
            return ERROR_SUCCESS;
        const DWORD code = GetLastError();
        if (code == ERROR_ALREADY_EXISTS)
            return isDirectory(path) ? ERROR_SUCCESS : ERROR_DIRECTORY;
        if (code != ERROR_PATH_NOT_FOUND)
            return code;
        const std::string parent = parentOf(path);
        if (parent.empty())
            return code;
        if (const DWORD parentCode = makeDirectories(parent); parentCode != ERROR_SUCCESS)
            return parentCode;
        return CreateDirectoryW(windowsPath(path).c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    }

    // The directory above `path`; empty at a drive or share root, or for a
    // bare name.
    static std::string parentOf(const std::string& path) {
        const auto end = path.find_last_not_of("\\/");
        if (end == std::string::npos)
            return {};
        const auto cut = path.find_last_of("\\/", end);
        if (cut == std::string::npos || cut == 0)
            return {};
        std::string parent = path.substr(0, cut);
        if (parent.back() == ':' || parent.find_first_not_of("\\/") == std::string::npos)
            return {};
        return parent;
    }

    // True when the file under `wide` is the map being converted.
    static bool isTheSource(const std::wstring& wide, const InputFile& source) {
        const UniqueHandle probe(CreateFileW(wide.c_str(), 0,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe)
            return false;
        const auto identity = identityOf(probe.get());
        return identity && source.identity() == identity;
    }
};

}  // namespace

std::uint64_t thisProcessNumber() { return GetCurrentProcessId(); }

const std::string& thisHostPart() {
    static const std::string part = [] {
        wchar_t name[256] = {};
        DWORD size = static_cast<DWORD>(std::size(name));
        if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size))
            size = 0;
        return hostPartOf(unicode::narrow(std::wstring_view(name, size)));
    }();
    return part;
}

void removeStalePrivateNames(const std::string& directory, FileClock::time_point now) {
    const std::string prefix = directoryPrefixOf(directory);
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileExW(windowsPath(prefix + ".tymcz-*.tmp").c_str(), FindExInfoBasic,
                                             &found, FindExSearchNameMatch, nullptr, 0));
    if (!search)
        return;
    do {
        const std::string fileName = unicode::narrow(found.cFileName);
        if (const auto name = parsePrivateName(fileName))
            removeIfStale(prefix + fileName, *name, now);
    } while (FindNextFileW(search.get(), &found));
}

FileSystem& systemFileSystem() {
    static WindowsFileSystem fileSystem;
    return fileSystem;
}

bool processRunningHere(std::uint64_t process) { return processRunning(process); }

}  // namespace qx::conversion
