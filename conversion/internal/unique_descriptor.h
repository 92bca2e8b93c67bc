#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace qx::conversion {

// Owns one open POSIX file descriptor: closes it exactly once, when the
// holder goes or is given another, on every path out of a function.
class UniqueDescriptor {
public:
    UniqueDescriptor() noexcept = default;
    explicit UniqueDescriptor(int fd) noexcept : fd_(fd) {}
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : fd_(other.release()) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    ~UniqueDescriptor() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }

    // Closes the one held, if any, ignoring what close says, and holds `fd`.
    void reset(int fd = -1) noexcept {
        const int old = std::exchange(fd_, fd);
        if (old >= 0)
            ::close(old);
    }

    // Closes it now, for a caller that must know how the close went (a
    // file system may report a failed write only there): 0, or the errno.
    // The descriptor is gone either way; EINTR is no failure, since Linux
    // has closed it by then and a second close could hit another file.
    [[nodiscard]] int close() noexcept {
        const int fd = release();
        if (fd < 0 || ::close(fd) == 0 || errno == EINTR)
            return 0;
        return errno;
    }

private:
    int fd_ = -1;
};

// An open directory stream, closed when it goes.
struct DirectoryCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using UniqueDirectory = std::unique_ptr<DIR, DirectoryCloser>;

}  // namespace qx::conversion
