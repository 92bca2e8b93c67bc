#include "conversion/internal/posix_backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "conversion/io_error.h"
#include "conversion/internal/unique_descriptor.h"

namespace qx::conversion::posix {
namespace {

namespace op = operation;

[[noreturn]] void fail(int errnoValue, const std::string& backupPath) {
    throw IoError::system(errnoValue, op::kKeepBackup, backupPath);
}

// A link refused for want of links on that file system (FAT), or of the
// right to link a file one does not own (protected hard links): a copy does.
bool linksRefused(int e) {
    return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK || e == EXDEV || e == ENOSYS;
}

// A name beside `backupPath` that nothing else uses, for the moment before
// it becomes the backup.
std::string stagingNameFor(const std::string& backupPath) {
    static std::atomic<unsigned> counter{0};
    const auto cut = backupPath.find_last_of('/');
    const std::string prefix = cut == std::string::npos ? std::string() : backupPath.substr(0, cut + 1);
    return prefix + ".qx2qx1-backup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Renames `from` to `to` unless a file stands at `to` (then Exists).
void renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        fail(errno, to);
    // A file system without the flag: look first.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        fail(EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(errno, to);
}

void writeAll(int fd, const char* data, std::size_t length, const std::string& backupPath) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, backupPath);
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void copyBytes(int in, int out, const std::string& backupPath) {
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied == 0)
            return;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            fail(errno, backupPath);
        break;
    }
    static thread_local char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, backupPath);
        }
        writeAll(out, buffer, static_cast<std::size_t>(got), backupPath);
    }
}

// A copy of `path` with its bytes on disk and its permission bits, under a
// staging name; then given the backup's name.
void copyAsBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    const UniqueDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!in || ::fstat(in.get(), &st) != 0)
        fail(errno, backupPath);
    const std::string staging = stagingNameFor(backupPath);
    UniqueDescriptor out(::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        fail(errno, backupPath);
    try {
        copyBytes(in.get(), out.get(), backupPath);
        // Where the owner cannot be given, the copy stays this user's.
        if (::fchown(out.get(), st.st_uid, st.st_gid) != 0 && errno != EPERM && errno != EINVAL)
            fail(errno, backupPath);
        if (::fchmod(out.get(), st.st_mode & 07777) != 0 || ::fsync(out.get()) != 0)
            fail(errno, backupPath);
        if (const int e = out.close(); e != 0)
            fail(e, backupPath);
        if (replaceExisting) {
            if (::rename(staging.c_str(), backupPath.c_str()) != 0)
                fail(errno, backupPath);
        } else {
            renameNoReplace(staging, backupPath);
        }
    } catch (...) {
        ::unlink(staging.c_str());
        throw;
    }
}

}  // namespace

std::vector<std::string> namesIn(const std::string& directory) {
    const UniqueDirectory dir(::opendir(directory.empty() ? "." : directory.c_str()));
    if (!dir)
        throw IoError::system(errno, op::kListDestination, directory);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    const int e = errno;
    if (e != 0)
        throw IoError::system(e, op::kListDestination, directory);
    return names;
}

void keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    if (!replaceExisting) {
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backupPath.c_str(), 0) == 0)
            return;
        if (!linksRefused(errno))
            fail(errno, backupPath);
        copyAsBackup(path, backupPath, false);
        return;
    }
    // A second name first, then moved over the older backup in one step.
    const std::string staging = stagingNameFor(backupPath);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, staging.c_str(), 0) != 0) {
        if (!linksRefused(errno))
            fail(errno, backupPath);
        copyAsBackup(path, backupPath, true);
        return;
    }
    if (::rename(staging.c_str(), backupPath.c_str()) != 0) {
        const int e = errno;
        ::unlink(staging.c_str());
        fail(e, backupPath);
    }
}

void dropBackup(const std::string& path, const std::string& backupPath) noexcept {
    struct stat file {};
    struct stat backup {};
    if (::lstat(path.c_str(), &file) == 0 && ::lstat(backupPath.c_str(), &backup) == 0 &&
        file.st_dev == backup.st_dev && file.st_ino == backup.st_ino)
        ::unlink(backupPath.c_str());
}

}  // namespace qx::conversion::posix
