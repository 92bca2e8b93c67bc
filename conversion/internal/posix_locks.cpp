/*
 * Takes and tests two locks on one open descriptor: a flock, and an open-file-description byte
 * lock over the whole file, so that a holder of either kind shows.
 */
#include "conversion/internal/posix_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace qx::conversion::posix {
namespace {

struct flock wholeFile(short type) {
    // Zeroed, so l_start and l_len are 0, and a length of 0 reaches to the file's end however it
    // grows.
    struct flock all {};
    all.l_type = type;
    all.l_whence = SEEK_SET;
    return all;
}

}  // namespace

bool lockAllBytes(int fd) {
    struct flock all = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &all) == 0)
        return true;
    // Only a conflict counts as held by another. Any other failure, such as a file system without
    // byte locks, lets the caller go on.
    return errno != EAGAIN && errno != EACCES;
}

void holdAgainstSweeps(int fd) {
    ::flock(fd, LOCK_SH | LOCK_NB);
    struct flock all = wholeFile(F_RDLCK);
    ::fcntl(fd, F_OFD_SETLK, &all);
}

bool heldByAnother(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    struct flock all = wholeFile(F_WRLCK);
    // A file system without byte locks has only the flock to show.
    return ::fcntl(fd, F_OFD_GETLK, &all) == 0 && all.l_type != F_UNLCK;
}

bool modesUnsupported(int errnoValue) {
    return errnoValue == ENOSYS || errnoValue == ENOTSUP || errnoValue == EOPNOTSUPP || errnoValue == EPERM;
}

}  // namespace qx::conversion::posix
