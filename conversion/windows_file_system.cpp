// The file system of Windows. Paths are UTF-8 and go to the wide-character API.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "file_system.h"
#include "io_error.h"

namespace qx {
namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The common system errors get the same texts as elsewhere; any other keeps
// the system's own number.
IoError lastError() {
    const DWORD code = GetLastError();
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return IoError::fromErrno(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return IoError::fromErrno(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoError::fromErrno(ENOSPC);
    case ERROR_NOT_SAME_DEVICE:
        return IoError(IoError::Kind::System, EXDEV, systemErrorText(static_cast<int>(code)));
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return IoError(IoError::Kind::System, EEXIST, systemErrorText(static_cast<int>(code)));
    default:
        return IoError(IoError::Kind::System, static_cast<int>(code),
                       systemErrorText(static_cast<int>(code)));
    }
}

class WindowsInputFile final : public InputFile {
public:
    WindowsInputFile(HANDLE handle, Offset size) : handle_(handle), size_(size) {}
    ~WindowsInputFile() override { CloseHandle(handle_); }

    Offset size() const override { return size_; }

    std::span<const std::uint8_t> view(Offset offset, std::size_t length) override {
        if (offset >= size_)
            return {};
        length = static_cast<std::size_t>(std::min<Offset>(length, size_ - offset));
        if (buffer_.size() < length)
            buffer_.resize(length);
        std::size_t got = 0;
        while (got < length) {
            OVERLAPPED at{};
            const Offset position = offset + got;
            at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - got, 1u << 30));
            if (!ReadFile(handle_, buffer_.data() + got, chunk, &n, &at)) {
                if (GetLastError() == ERROR_HANDLE_EOF)
                    break;
                throw lastError();
            }
            if (n == 0)
                break;
            got += n;
        }
        return {buffer_.data(), got};
    }

private:
    HANDLE handle_;
    Offset size_;
    std::vector<std::uint8_t> buffer_;
};

class WindowsOutputFile final : public OutputFile {
public:
    explicit WindowsOutputFile(HANDLE handle) : handle_(handle) {}
    ~WindowsOutputFile() override {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }

    void write(std::span<const std::uint8_t> bytes) override {
        const std::uint8_t* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
            if (!WriteFile(handle_, data, chunk, &n, nullptr))
                throw lastError();
            if (n == 0)
                throw IoError::fromErrno(ENOSPC);
            data += n;
            left -= n;
        }
    }

    void sync() override {
        if (!FlushFileBuffers(handle_))
            throw lastError();
    }

    void close() override {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle))
            throw lastError();
    }

private:
    HANDLE handle_;
};

std::unique_ptr<OutputFile> createNew(const std::string& path) {
    const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw lastError();
    return std::make_unique<WindowsOutputFile>(handle);
}

class WindowsFileSystem final : public FileSystem {
public:
    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw lastError();
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            CloseHandle(handle);
            throw IoError::notRegularFile("a device");
        }
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle, &size)) {
            const IoError error = lastError();
            CloseHandle(handle);
            throw error;
        }
        return std::make_unique<WindowsInputFile>(handle, static_cast<Offset>(size.QuadPart));
    }

    std::unique_ptr<OutputFile> createFresh(const std::string& path) override {
        const std::wstring wide = widen(path);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                throw IoError(IoError::Kind::System, ERROR_DIRECTORY, systemErrorText(ERROR_DIRECTORY));
            // A link planted under this name is removed, not followed.
            if (!DeleteFileW(wide.c_str()) && !RemoveDirectoryW(wide.c_str()))
                throw lastError();
        }
        return createNew(path);
    }

    std::unique_ptr<OutputFile> createUniqueNear(const std::string& target, std::string& createdPath) override {
        static std::atomic<unsigned> counter{0};
        const auto cut = target.find_last_of("\\/:");
        const std::string directory = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
        for (int tries = 0;; ++tries) {
            std::string candidate = directory + ".tymcz-" + std::to_string(GetCurrentProcessId()) + "-" +
                                    std::to_string(counter++) + ".tmp";
            try {
                auto file = createNew(candidate);
                createdPath = std::move(candidate);
                return file;
            } catch (const IoError& e) {
                if (e.code() != EEXIST || tries > 1000)
                    throw;
            }
        }
    }

    EntryType entryType(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(widen(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return EntryType::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return EntryType::SymbolicLink;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return EntryType::Directory;
        return EntryType::RegularFile;
    }

    bool isDirectory(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    void createDirectories(const std::string& path) override {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(widen(path)), error);
        if (error)
            throw IoError(IoError::Kind::System, error.value(), systemErrorText(error.value()));
        if (!isDirectory(path))
            throw IoError(IoError::Kind::System, ERROR_DIRECTORY, systemErrorText(ERROR_DIRECTORY));
    }

    void remove(const std::string& path) override {
        if (!DeleteFileW(widen(path).c_str()))
            throw lastError();
    }

    void rename(const std::string& from, const std::string& to) override {
        // Without MOVEFILE_COPY_ALLOWED: across volumes this fails, and the
        // caller copies through a staging file instead.
        if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw lastError();
    }
};

}  // namespace

FileSystem& systemFileSystem() {
    static WindowsFileSystem fileSystem;
    return fileSystem;
}

}  // namespace qx
