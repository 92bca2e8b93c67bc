#pragma once

// The locks by which runs of this program keep out of each other's files,
// and the answers of file systems that keep no Unix modes.
namespace qx::conversion::posix {

// Takes a lock of the file's bytes beside a flock: Wine knows nothing of a
// flock, but a Windows program under it locks byte ranges as POSIX locks, so
// a program of each kind sees the other's. False when another program holds
// one; a file system without such locks leaves the flock alone.
bool lockAllBytes(int fd);

// Holds a file under a private name as its run's own, with both kinds of
// lock, shared (the file may be a user's map with a second name): a sweep
// of stale names then leaves it. Where another program holds a lock already,
// that lock keeps the sweeps away as well.
void holdAgainstSweeps(int fd);

// True when some other open file holds a lock on the file open as `fd`,
// either kind; otherwise `fd` holds an exclusive flock of it from now on.
bool heldByAnother(int fd);

// True when a failed change of a file's mode or owner says that the file
// system keeps none: FAT through fusefat answers ENOSYS, exFAT may answer
// EPERM even to the file's owner. A file there has what the file system
// gives every file, as cp's copy has.
bool modesUnsupported(int errnoValue);

}  // namespace qx::conversion::posix
