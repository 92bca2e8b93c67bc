// The file system of Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "file_system.h"
#include "io_error.h"

namespace qx {
namespace {

// errno is read at the throw, so callers must call this before anything else that could change
// errno.
[[noreturn]] void throwErrno() { throw IoError::fromErrno(errno); }

// Turns a stat mode that is not a regular file into the phrase IoError::notRegularFile reports;
// any other type falls back to "not a plain file".
const char* describeType(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a plain file";
}

// write may take fewer bytes than asked, so this loops: if 10 bytes are asked and 6 are written,
// data moves on 6 and the next call asks for 4. EINTR repeats the call, and a write of zero bytes
// is reported as ENOSPC so the loop cannot spin.
void writeAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno();
        }
        if (n == 0)
            throw IoError::fromErrno(ENOSPC);
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Reads with pread at explicit offsets, so the descriptor's position is never used. Each view
// refills one buffer that only grows, so a span is valid only until the next view on the same
// file.
class PosixInputFile final : public InputFile {
public:
    PosixInputFile(int fd, Offset size) : fd_(fd), size_(size) {}
    ~PosixInputFile() override { ::close(fd_); }

    Offset size() const override { return size_; }
    int nativeHandle() const override { return fd_; }

    std::span<const std::uint8_t> view(Offset offset, std::size_t length) override {
        if (offset >= size_)
            return {};
        // The length is clipped to the size seen at open: with size 100, offset 90 and length 50,
        // ten bytes are read.
        length = static_cast<std::size_t>(std::min<Offset>(length, size_ - offset));
        if (buffer_.size() < length)
            buffer_.resize(length);
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd_, buffer_.data() + got, length - got,
                                      static_cast<off_t>(offset + got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno();
            }
            if (n == 0)
                break;  // the file shrank; the caller sees a short view
            got += static_cast<std::size_t>(n);
        }
        return {buffer_.data(), got};
    }

private:
    int fd_;
    Offset size_;
    std::vector<std::uint8_t> buffer_;
};

// Writes sequentially. Spans handed to copyFrom are copied inside the kernel
// by a background thread, so that the caller can scan the next bytes while
// the kernel copies the last ones; a write waits for the copies before it.
class PosixOutputFile final : public OutputFile {
public:
    // The copier thread starts with the first copyFrom. write, sync and close drain the queued
    // copies first, so bytes reach the file in the order of the calls.
    explicit PosixOutputFile(int fd) : fd_(fd) {}

    // The copier is stopped before the descriptor is closed, so that it never writes to a closed
    // descriptor; after close() fd_ is -1 and is not closed twice.
    ~PosixOutputFile() override {
        stopCopier();
        if (fd_ >= 0)
            ::close(fd_);
    }

    void write(std::span<const std::uint8_t> bytes) override {
        drain();
        writeAll(fd_, bytes.data(), bytes.size());
    }

    // False when the source has no descriptor, so that the caller writes the bytes itself. The
    // limit is checked before a job is added, so one large job may carry the queue past 8 MiB. A
    // failed earlier copy is rethrown both before and after the wait.
    bool copyFrom(InputFile& source, Offset offset, Offset length) override {
        const int in = source.nativeHandle();
        if (in < 0)
            return false;
        std::unique_lock lock(mutex_);
        rethrowLocked();
        if (!copier_.joinable())
            copier_ = std::thread([this] { copierLoop(); });
        changed_.wait(lock, [this] { return queuedBytes_ < kMaxQueuedBytes || failure_; });
        rethrowLocked();
        jobs_.push_back({in, offset, length});
        queuedBytes_ += length;
        changed_.notify_all();
        return true;
    }

    void sync() override {
        drain();
        if (::fsync(fd_) != 0)
            throwErrno();
    }

    // fd_ is cleared before ::close, so even a throwing close leaves nothing for the destructor to
    // close; EINTR from close is not reported.
    void close() override {
        drain();
        stopCopier();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throwErrno();
    }

private:
    // The source descriptor is borrowed, not duplicated: the InputFile must stay open until the
    // job has been copied.
    struct Job {
        int in;
        Offset offset;
        Offset length;
    };

    // How far the copies may run behind the caller.
    static constexpr Offset kMaxQueuedBytes = 8 * 1024 * 1024;

    // Call with mutex_ held. failure_ is never cleared, so after one failed copy every later
    // copyFrom, write, sync and close throws it again.
    void rethrowLocked() {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // busy_ is needed because the copier pops a job before copying it: an empty queue alone does
    // not mean its bytes are in the file.
    void drain() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || failure_; });
        rethrowLocked();
    }

    // The copier returns only once the queue is empty, so jobs still queued are copied before the
    // join. If no copier was ever started, this only sets the flag.
    void stopCopier() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        if (copier_.joinable())
            copier_.join();
    }

    // The lock is released during each copy, so that copyFrom can queue more meanwhile. The first
    // failure is kept and later ones are dropped. The queue and its byte count are cleared so that
    // waiters in copyFrom and drain wake and rethrow.
    void copierLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            if (jobs_.empty())
                return;
            const Job job = jobs_.front();
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                copy(job);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            queuedBytes_ -= job.length;
            if (failure && !failure_) {
                failure_ = failure;
                jobs_.clear();
                queuedBytes_ = 0;
            }
            changed_.notify_all();
        }
    }

    // copy_file_range moves `from` itself and writes at the output's own file position, in chunks
    // of at most 1 GiB: a 3 GiB job takes three calls. On the errors listed, kernel copying stops
    // for this job and every later one, and the rest goes through memory from where the kernel
    // stopped.
    void copy(const Job& job) {
        off_t from = static_cast<off_t>(job.offset);
        Offset left = job.length;
        while (left > 0 && kernelCopy_) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<Offset>(left, 1 << 30));
            const ssize_t n = ::copy_file_range(job.in, &from, fd_, nullptr, chunk, 0);
            if (n > 0) {
                left -= static_cast<Offset>(n);
                continue;
            }
            if (n == 0)
                throw IoError::readBeyondEnd();  // the source shrank
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                errno == EBADF || errno == EPERM || errno == ETXTBSY)
                kernelCopy_ = false;  // not on these file systems: copy through memory
            else
                throwErrno();
        }
        // When the kernel copied everything, left is 0 and this does nothing.
        copyThroughMemory(job.in, static_cast<Offset>(from), left);
    }

    void copyThroughMemory(int in, Offset from, Offset left) {
        // The buffer is at most 256 KiB and smaller for short copies; reading 0 bytes before
        // `left` is done means the source shrank.
        std::vector<std::uint8_t> buffer(std::min<Offset>(left, 256 * 1024));
        while (left > 0) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<Offset>(left, buffer.size()));
            const ssize_t n = ::pread(in, buffer.data(), chunk, static_cast<off_t>(from));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno();
            }
            if (n == 0)
                throw IoError::readBeyondEnd();
            writeAll(fd_, buffer.data(), static_cast<std::size_t>(n));
            from += static_cast<Offset>(n);
            left -= static_cast<Offset>(n);
        }
    }

    int fd_;
    std::atomic<bool> kernelCopy_{true};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    Offset queuedBytes_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread copier_;
};

std::unique_ptr<OutputFile> createExclusive(const std::string& path) {
    // O_EXCL fails with EEXIST when any entry stands at the name, which createFresh and
    // createUniqueNear rely on. The mode 0666 is still reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno();
    return std::make_unique<PosixOutputFile>(fd);
}

// The trailing slash is kept so that a name can be appended directly: "maps/a.qx" gives "maps/",
// and a path with no slash gives an empty string, the working directory.
std::string parentOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return {};
    return path.substr(0, cut + 1);
}

class PosixFileSystem final : public FileSystem {
public:
    // When open fails, stat tells which kind of entry stands there, so that the error names it.
    // After a successful open, fstat checks the opened file itself. The size taken here is the
    // InputFile's size from then on.
    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        // Non-blocking, so that a FIFO under a map's name cannot hang the run.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            const int e = errno;
            // A socket cannot be opened at all: say what stands there.
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                throw IoError::notRegularFile(describeType(st.st_mode));
            throw IoError::fromErrno(e);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int e = errno;
            ::close(fd);
            throw IoError::fromErrno(e);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            throw IoError::notRegularFile(describeType(st.st_mode));
        }
        return std::make_unique<PosixInputFile>(fd, static_cast<Offset>(st.st_size));
    }

    std::unique_ptr<OutputFile> createFresh(const std::string& path) override {
        struct stat st {};
        // lstat looks at the entry itself, not at the target of a link; a directory is refused
        // with EISDIR.
        if (::lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                throw IoError::fromErrno(EISDIR);
            // Remove the name only: a link planted here is never followed.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                throwErrno();
        }
        return createExclusive(path);
    }

    // Names take the form ".tymcz-<pid>-<n>.tmp" in the target's directory. The counter is shared
    // by every call. Only EEXIST leads to another try, and after 1002 tries the error is thrown.
    // createdPath is set only on success.
    std::unique_ptr<OutputFile> createUniqueNear(const std::string& target,
                                                 std::string& createdPath) override {
        static std::atomic<unsigned> counter{0};
        const std::string directory = parentOf(target);
        const std::string stem = ".tymcz-" + std::to_string(::getpid()) + "-";
        for (int tries = 0;; ++tries) {
            std::string candidate = directory + stem + std::to_string(counter++) + ".tmp";
            try {
                auto file = createExclusive(candidate);
                createdPath = std::move(candidate);
                return file;
            } catch (const IoError& e) {
                if (e.code() != EEXIST || tries > 1000)
                    throw;
            }
        }
    }

    EntryType entryType(const std::string& path) override {
        struct stat st {};
        // ENOTDIR, where a file stands in place of a folder on the path, counts as missing, like
        // ENOENT.
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return EntryType::Missing;
            throwErrno();
        }
        if (S_ISREG(st.st_mode))
            return EntryType::RegularFile;
        if (S_ISDIR(st.st_mode))
            return EntryType::Directory;
        if (S_ISLNK(st.st_mode))
            return EntryType::SymbolicLink;
        return EntryType::Other;
    }

    bool isDirectory(const std::string& path) override {
        struct stat st {};
        // stat follows links, so a link to a directory counts as one; any error gives false.
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    void createDirectories(const std::string& path) override {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        // EEXIST is reported as ENOTDIR: a file stands where a directory is wanted.
        if (error) {
            // A file standing where a directory should be is "not a directory".
            if (error.value() == EEXIST)
                throw IoError::fromErrno(ENOTDIR);
            throw IoError::fromErrno(error.value());
        }
        // Confirms, following links, that a directory now stands at the path.
        if (!isDirectory(path))
            throw IoError::fromErrno(ENOTDIR);
    }

    void remove(const std::string& path) override {
        // unlink removes only the name, so a directory cannot be removed this way.
        if (::unlink(path.c_str()) != 0)
            throwErrno();
    }

    void rename(const std::string& from, const std::string& to) override {
        // POSIX rename replaces an existing `to` in one step, but it fails across file systems.
        if (::rename(from.c_str(), to.c_str()) != 0)
            throwErrno();
    }
};

}  // namespace

FileSystem& systemFileSystem() {
    // A function-local static is built on the first call, with thread-safe initialization, and is
    // then shared by every caller.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace qx
