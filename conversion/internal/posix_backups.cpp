#include "conversion/internal/posix_backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "conversion/io_error.h"
#include "conversion/internal/posix_locks.h"
#include "conversion/internal/private_names.h"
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

std::string directoryPrefixOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A private name beside `backupPath`, for a moment (a file about to become
// the backup) or until the new map is in place (the older backup).
std::string privateNameBeside(const std::string& backupPath) {
    return nextPrivateName(directoryPrefixOf(backupPath));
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
    const std::string staging = privateNameBeside(backupPath);
    UniqueDescriptor out(::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        fail(errno, backupPath);
    holdAgainstSweeps(out.get());
    try {
        copyBytes(in.get(), out.get(), backupPath);
        // Where the owner cannot be given, the copy stays this user's.
        if (::fchown(out.get(), st.st_uid, st.st_gid) != 0 && errno != EINVAL && !modesUnsupported(errno))
            fail(errno, backupPath);
        if (::fchmod(out.get(), st.st_mode & 07777) != 0 && !modesUnsupported(errno))
            fail(errno, backupPath);
        if (::fsync(out.get()) != 0)
            fail(errno, backupPath);
        // Named before it is let go, so that no sweep meets it unheld.
        if (replaceExisting) {
            if (::rename(staging.c_str(), backupPath.c_str()) != 0)
                fail(errno, backupPath);
        } else {
            renameNoReplace(staging, backupPath);
        }
        if (const int e = out.close(); e != 0)
            fail(e, backupPath);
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

namespace {

// The older backup under `backupPath` moves to a private name until the new
// map is in place. Where links are, it gets a second name and keeps its own,
// so that the backup's name never stands empty; true then. False where the
// file system has no links: the older backup is renamed. Empty, and false,
// when nothing stands there.
std::string setAside(const std::string& backupPath, bool& stillNamed) {
    stillNamed = false;
    struct stat st {};
    if (::lstat(backupPath.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        fail(errno, backupPath);
    }
    if (S_ISDIR(st.st_mode))
        fail(EISDIR, backupPath);
    const std::string aside = privateNameBeside(backupPath);
    if (::linkat(AT_FDCWD, backupPath.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) {
        stillNamed = true;
        return aside;
    }
    if (!linksRefused(errno))
        fail(errno, backupPath);
    if (::rename(backupPath.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT)
            return {};
        fail(errno, backupPath);
    }
    return aside;
}

// Gives `path` its backup name, replacing a file there only with
// `replaceExisting`.
void makeBackup(const std::string& path, const std::string& backupPath, bool replaceExisting) {
    if (!replaceExisting) {
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backupPath.c_str(), 0) == 0)
            return;
        if (!linksRefused(errno))
            fail(errno, backupPath);
        copyAsBackup(path, backupPath, false);
        return;
    }
    // A second name first, then moved over the older backup in one step;
    // the map is held meanwhile, so that no sweep takes the second name.
    const UniqueDescriptor held(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (held)
        holdAgainstSweeps(held.get());
    const std::string staging = privateNameBeside(backupPath);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, staging.c_str(), 0) != 0) {
        if (!linksRefused(errno))
            fail(errno, backupPath);
        copyAsBackup(path, backupPath, true);
        return;
    }
    const int renamed = ::rename(staging.c_str(), backupPath.c_str());
    const int e = errno;
    // Gone after a rename, but for one over another name of the same file,
    // which leaves both.
    ::unlink(staging.c_str());
    if (renamed != 0)
        fail(e, backupPath);
}

// Gives the older backup its name back (a rename over another name of the
// same file leaves both).
void restoreOlder(const std::string& olderBackup, const std::string& backupPath) noexcept {
    if (::rename(olderBackup.c_str(), backupPath.c_str()) == 0)
        ::unlink(olderBackup.c_str());
}

// True when the two names hold the same bytes: one file (a symbolic link
// too), or a copy of it.
bool sameBytes(const std::string& one, const std::string& other) {
    struct stat la {};
    struct stat lb {};
    if (::lstat(one.c_str(), &la) != 0 || ::lstat(other.c_str(), &lb) != 0)
        return false;
    if (la.st_dev == lb.st_dev && la.st_ino == lb.st_ino)
        return true;
    const UniqueDescriptor a(::open(one.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const UniqueDescriptor b(
        ::open(other.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat sa {};
    struct stat sb {};
    if (!a || !b || ::fstat(a.get(), &sa) != 0 || ::fstat(b.get(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    static thread_local char bufferA[1 << 16];
    static thread_local char bufferB[1 << 16];
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t got = ::pread(a.get(), bufferA, sizeof bufferA, at);
        if (got <= 0 || ::pread(b.get(), bufferB, static_cast<std::size_t>(got), at) != got ||
            std::memcmp(bufferA, bufferB, static_cast<std::size_t>(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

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
            ::unlink(kept.olderBackup.c_str());
        else if (!kept.olderBackup.empty())
            restoreOlder(kept.olderBackup, backupPath);
        throw;
    }
    return kept;
}

void renameBackup(const std::string& path, const std::string& backupPath) {
    renameNoReplace(path, backupPath);
}

void dropBackup(const std::string& path, const KeptBackup& backup) noexcept {
    if (!sameBytes(path, backup.path)) {
        // The map was replaced after all: its backup is what stays.
        releaseBackup(backup);
        return;
    }
    if (backup.olderBackup.empty())
        ::unlink(backup.path.c_str());
    else
        restoreOlder(backup.olderBackup, backup.path);
}

void releaseBackup(const KeptBackup& backup) noexcept {
    if (!backup.olderBackup.empty())
        ::unlink(backup.olderBackup.c_str());
}

}  // namespace qx::conversion::posix
