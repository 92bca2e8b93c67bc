// The file system of Linux and other POSIX systems.
#include "conversion/internal/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "conversion/io_error.h"
#include "conversion/internal/posix_backups.h"
#include "conversion/internal/posix_locks.h"
#include "conversion/internal/posix_name_rules.h"
#include "conversion/internal/private_names.h"
#include "conversion/internal/read_record.h"
#include "conversion/internal/unique_descriptor.h"
#include "conversion/internal/view_buffer.h"

namespace qx::conversion {
namespace {

namespace op = operation;

[[noreturn]] void throwSystem(std::string_view operation, const std::string& path) {
    throw IoError::system(errno, operation, path);
}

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

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::int64_t nanosecondsOf(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat& st) {
    return {static_cast<Offset>(st.st_size), nanosecondsOf(st.st_mtim), nanosecondsOf(st.st_ctim),
            identityOf(st)};
}

FileRights rightsFromStat(const struct stat& st) {
    return {static_cast<std::uint32_t>(st.st_mode & 07777), static_cast<std::uint32_t>(st.st_uid),
            static_cast<std::uint32_t>(st.st_gid)};
}

// The bits a new file is made with, before the file-creation mask.
constexpr mode_t kNewFileMode = 0666;

// The process's file-creation mask, read without changing it where the
// system tells it, so that no other thread ever sees a different mask.
mode_t fileCreationMask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "Umask:") {
                unsigned value = 0;
                status >> std::oct >> value;
                if (status)
                    return static_cast<mode_t>(value);
                break;
            }
            status.ignore(4096, '\n');
        }
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

// The directory part of a path with its trailing "/", or "" for a bare name.
std::string directoryPrefixOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string directoryOrCurrent(const std::string& directory) {
    return directory.empty() ? std::string(".") : directory;
}

// True when `path` still names the file open as `fd`.
bool nameRefersTo(const std::string& path, const FileIdentity& identity) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && identityOf(st) == identity;
}

void writeAll(int fd, const std::uint8_t* data, std::size_t length, const std::string& path) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwSystem(op::kWriteTemporary, path);
        }
        if (n == 0)
            throw IoError::system(ENOSPC, op::kWriteTemporary, path);
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// True when the file system open as `fd` may keep a file's times unchanged
// through a write, or too coarse to show one: fusefat updates neither its
// modification nor its change time; FAT keeps two seconds, exFAT ten
// milliseconds; a FUSE mount keeps what its program says.
bool timesMayMissWrites(int fd) {
    constexpr decltype(statfs::f_type) kFuse = 0x65735546;
    constexpr decltype(statfs::f_type) kMsdos = 0x4d44;
    constexpr decltype(statfs::f_type) kExfat = 0x2011BAB0;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return true;
    return fs.f_type == kFuse || fs.f_type == kMsdos || fs.f_type == kExfat;
}

class PosixInputFile final : public InputFile {
public:
    // `watched`: keep a record of the reads for bytesChangedSinceRead.
    PosixInputFile(UniqueDescriptor fd, const struct stat& st, std::string path, bool watched = false)
        : fd_(std::move(fd)), stat_(st), path_(std::move(path)), watched_(watched) {}

    Offset size() const override { return static_cast<Offset>(stat_.st_size); }
    int nativeHandle() const override { return fd_.get(); }
    FileRights rights() const override { return rightsFromStat(stat_); }
    std::optional<FileIdentity> identity() const override { return identityOf(stat_); }
    std::optional<FileStamp> openingStamp() const override { return stampOf(stat_); }
    std::optional<FileStamp> currentStamp() override {
        struct stat now {};
        if (::fstat(fd_.get(), &now) != 0)
            throwSystem(op::kReadMap, path_);
        return stampOf(now);
    }

    std::span<const std::uint8_t> view(Offset offset, std::size_t length) override {
        return buffer_.view(offset, length, size(),
                            [this](std::uint8_t* into, Offset from, std::size_t count) {
                                const std::size_t got = readAt(into, from, count);
                                if (watched_)
                                    reads_.add(from, {into, got});
                                return got;
                            });
    }

    bool bytesChangedSinceRead() override {
        return watched_ && reads_.differs([this](std::uint8_t* into, Offset from, std::size_t count) {
            return readAt(into, from, count);
        });
    }

private:
    std::size_t readAt(std::uint8_t* into, Offset from, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd_.get(), into + got, count - got, static_cast<off_t>(from + got));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwSystem(op::kReadMap, path_);
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

    UniqueDescriptor fd_;
    struct stat stat_;
    std::string path_;
    ViewBuffer buffer_;
    bool watched_;
    ReadRecord reads_;
};

bool processRunning(std::uint64_t process) {
    if (process == 0 || process > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()))
        return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// When the file last changed: its bytes, or its names and rights (a link
// to a private name is a change too).
FileClock::time_point lastChangeOf(const struct stat& st) {
    const auto at = [](const struct timespec& t) {
        return FileClock::time_point(std::chrono::duration_cast<FileClock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
    };
    return std::max(at(st.st_mtim), at(st.st_ctim));
}

// Writes sequentially. Spans handed to copyFrom are copied inside the kernel,
// for a long map by a background thread, so that the caller can scan the next
// bytes while the kernel copies the last ones; a write waits for the copies
// before it. A short map's spans are copied at once on the caller's thread,
// and so are a long map's first ones, until the thread runs.
class PosixTemporaryFile final : public TemporaryFile {
public:
    enum class Kind {
        Unnamed,      // no name until it is moved into place
        PrivateName,  // a name of its own, locked, where unnamed files are refused
        Shared,       // the fixed name every run uses, locked while this run has it
    };

    // A named file comes with the identity its maker found under the name.
    // `mode`: the file's permission bits as it was made, where known.
    PosixTemporaryFile(UniqueDescriptor fd, Kind kind, std::string path, std::string namePath,
                       std::optional<FileIdentity> identity, CopierUse copier, std::optional<mode_t> mode)
        : fd_(std::move(fd)),
          kind_(kind),
          path_(std::move(path)),
          namePath_(std::move(namePath)),
          identity_(identity),
          copierUse_(copier),
          mode_(mode) {}

    ~PosixTemporaryFile() override {
        stopCopier();
        discard();
    }

    const std::string& path() const override { return path_; }

    void write(std::span<const std::uint8_t> bytes) override {
        drain();
        writeAll(fd_.get(), bytes.data(), bytes.size(), path_);
    }

    bool canCopyFrom(const InputFile& source) const override { return source.nativeHandle() >= 0; }

    // A thread takes a while to start; a map long enough for the copier to
    // matter gets it before the caller scans its first window.
    void expectCopiesFrom(const InputFile& source) override {
        if (canCopyFrom(source) && copiesOnThread(source)) {
            std::lock_guard lock(mutex_);
            startCopierLocked();
        }
    }

    bool copyFrom(InputFile& source, Offset offset, Offset length) override {
        if (!canCopyFrom(source))
            return false;
        if (!copiesOnThread(source)) {
            drain();
            copy(source.nativeHandle(), offset, length);
            return true;
        }
        std::unique_lock lock(mutex_);
        rethrowLocked();
        startCopierLocked();
        // A new thread takes a while to run (milliseconds, on a busy virtual
        // machine): until it does, the caller copies, and the copy starts
        // with the first span as cp's would. Nothing is queued meanwhile, so
        // the copies stay in order.
        if (!copierRunning_ && copierUse_ == CopierUse::LongMaps) {
            lock.unlock();
            copy(source.nativeHandle(), offset, length);
            return true;
        }
        changed_.wait(lock, [this] { return queuedBytes_ < kMaxQueuedBytes || failure_; });
        rethrowLocked();
        auto in = descriptorFor(source);
        queuedBytes_ += length;
        // A span that goes on from the last one still waiting joins it: the
        // copier takes fewer, longer copies and is woken less often.
        if (!jobs_.empty()) {
            Job& last = jobs_.back();
            if (last.in == in && last.offset + last.length == offset) {
                last.length += length;
                wakeCopierLocked();
                return true;
            }
        }
        jobs_.push_back({std::move(in), offset, length});
        wakeCopierLocked();
        return true;
    }

    // Waits for the copies only: the copier is told to end once they are
    // done, and the thread's own end, a switch more, is waited for after the
    // file is in place (by discard() or the destructor).
    void close() override {
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || failure_; });
            rethrowLocked();
        }
        // Nothing is copied any more: the source is let go.
        sourceCopy_.reset();
    }

    std::unique_ptr<InputFile> openContents() override {
        UniqueDescriptor copy(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
        struct stat st {};
        if (!copy || ::fstat(copy.get(), &st) != 0)
            throwSystem(op::kPlace, path_);
        return std::make_unique<PosixInputFile>(std::move(copy), st, path_);
    }

    void applyRights(const FileRights& rights, RightsUse use) override {
        mode_t mode = static_cast<mode_t>(rights.permissions & 07777);
        bool givenAway = false;
        if (use == RightsUse::NewFile) {
            mode = static_cast<mode_t>(rights.permissions & 0777) & ~fileCreationMask();
        } else if (rights.owner || rights.group) {
            givenAway = true;
            const uid_t owner = rights.owner ? static_cast<uid_t>(*rights.owner) : static_cast<uid_t>(-1);
            const gid_t group = rights.group ? static_cast<gid_t>(*rights.group) : static_cast<gid_t>(-1);
            // Only a privileged process may give a file away; any other keeps
            // the file its own and still copies the permission bits.
            if (::fchown(fd_.get(), owner, group) != 0 && errno != EINVAL && !posix::modesUnsupported(errno))
                throwSystem(op::kSetRights, path_);
        }
        // A file made with the bits it is to have keeps them; a change of
        // owner may have cleared its set-id bits.
        if (givenAway || mode_ != mode) {
            if (::fchmod(fd_.get(), mode) != 0 && !posix::modesUnsupported(errno))
                throwSystem(op::kSetRights, path_);
            mode_ = mode;
        }
    }

    void moveTo(const std::string& target, bool flushFirst) override {
        if (kind_ == Kind::Unnamed)
            moveUnnamedTo(target, flushFirst);
        else
            moveNamedTo(target, flushFirst);
        if (const int e = fd_.close(); e != 0)
            throw IoError::system(e, op::kPlace, target);
    }

    bool moveToIfAbsent(const std::string& target, const FileRights& rights) override {
        if (kind_ != Kind::Unnamed) {
            // The name must still be this file's; its bits are as the name
            // shows them now, whoever changed them since.
            struct stat named {};
            if (!identity_ || ::lstat(namePath_.c_str(), &named) != 0 || identityOf(named) != *identity_)
                return false;
            mode_ = named.st_mode & 07777;
        }
        applyRights(rights, RightsUse::NewFile);
        // A named file is renamed only where no file stands; file systems
        // that cannot promise that refuse, and take moveTo's way.
        const int moved =
            kind_ == Kind::Unnamed
                ? ::linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW)
                : ::renameat2(AT_FDCWD, namePath_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (moved != 0)
            return false;
        if (const int e = fd_.close(); e != 0)
            throw IoError::system(e, op::kPlace, target);
        return true;
    }

    void discard() noexcept override {
        if (!fd_)
            return;
        stopCopier();
        // A name is removed only while it is still this file: the shared name
        // may already stand for another run's file.
        if (kind_ != Kind::Unnamed && identity_ && nameRefersTo(namePath_, *identity_))
            ::unlink(namePath_.c_str());
        fd_.reset();
    }

private:
    void flush(const std::string& target) {
        if (::fsync(fd_.get()) != 0)
            throwSystem(op::kFlush, target);
    }

    // A map that replaces nothing is linked straight to its name. One that
    // replaces a file is flushed while it still has no name, then holds a
    // private name only for the moment between its link and the rename that
    // puts it over the target (a link cannot replace a file, a rename can):
    // a run killed at any other moment leaves no trace of it.
    // The name through which an unnamed file is linked.
    std::string procPath() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

    void moveUnnamedTo(const std::string& target, bool flushFirst) {
        const std::string procPath = this->procPath();
        if (!flushFirst) {
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return;
            if (errno != EEXIST)
                throwSystem(op::kPlace, target);
            // A file came under the name since the caller looked: this map
            // replaces it after all, and is flushed for it like any other.
        }
        refuseOtherFileSystem(target);
        flush(target);
        // Held while it has the private name, so that no sweep of stale
        // names takes it; a file linked straight to its name needs no lock.
        ::flock(fd_.get(), LOCK_EX | LOCK_NB);
        posix::lockAllBytes(fd_.get());
        std::string named;
        for (int tries = 0;; ++tries) {
            named = nextPrivateName(directoryPrefixOf(target));
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST || tries > 1000)
                throwSystem(op::kPlace, target);
        }
        if (::rename(named.c_str(), target.c_str()) != 0) {
            const int e = errno;
            ::unlink(named.c_str());
            throw IoError::system(e, op::kPlace, target);
        }
    }

    // Across file systems the rename would fail after the flush: find that
    // out before spending it.
    void refuseOtherFileSystem(const std::string& target) {
        struct stat here {};
        struct stat there {};
        if (::fstat(fd_.get(), &here) == 0 &&
            ::stat(directoryOrCurrent(directoryPrefixOf(target)).c_str(), &there) == 0 &&
            here.st_dev != there.st_dev)
            throw IoError::system(EXDEV, op::kPlace, target);
    }

    void moveNamedTo(const std::string& target, bool flushFirst) {
        if (!identity_ || !nameRefersTo(namePath_, *identity_))
            throw IoError::temporaryReplaced(namePath_);
        refuseOtherFileSystem(target);
        if (flushFirst)
            flush(target);
        if (::rename(namePath_.c_str(), target.c_str()) != 0)
            throwSystem(op::kPlace, target);
    }

    // Below this size a map's copies run on the caller's thread: starting and
    // waking a thread costs more than the overlap wins (bench/copier.sh).
    static constexpr Offset kCopierFromBytes = 8 * 1024 * 1024;

    bool copiesOnThread(const InputFile& source) const {
        switch (copierUse_) {
            case CopierUse::Always:
                return true;
            case CopierUse::Never:
                return false;
            case CopierUse::LongMaps:
                break;
        }
        return source.size() >= kCopierFromBytes;
    }

    // The copies' own descriptor of a source, shared by all its spans.
    using SourceCopy = std::shared_ptr<const UniqueDescriptor>;

    struct Job {
        SourceCopy in;
        Offset offset;
        Offset length;
    };

    // How far the copies may run behind the caller. The scan is faster than
    // the kernel's copy, so the queue runs full: the lag is what lets spans
    // join into long copies, and what a cancelled run drops unread.
    static constexpr Offset kMaxQueuedBytes = 64 * 1024 * 1024;
    // The most one copy call takes off the queue: calls of a few MiB cost
    // the kernel more, most of all once the writeback of dirty pages holds
    // writers back; a discarded file waits for one call at most.
    static constexpr Offset kMaxCallBytes = 16 * 1024 * 1024;
    // The least the copier waits for before it starts a call, unless someone
    // waits for the copies.
    static constexpr Offset kMinCallBytes = 1024 * 1024;

    // The copy may run after the caller has closed the source: it reads
    // through a descriptor of its own, taken once for all spans of one file
    // (the same file, whichever of its open descriptions the caller has).
    SourceCopy descriptorFor(const InputFile& source) {
        const auto identity = source.identity();
        if (sourceCopy_ && identity && identity == sourceCopyOf_)
            return sourceCopy_;
        auto copy =
            std::make_shared<const UniqueDescriptor>(::fcntl(source.nativeHandle(), F_DUPFD_CLOEXEC, 0));
        if (!*copy)
            throwSystem(op::kReadMap, path_);
        sourceCopy_ = copy;
        sourceCopyOf_ = identity;
        return copy;
    }

    void startCopierLocked() {
        if (!copier_.joinable())
            copier_ = std::thread([this] { copierLoop(); });
    }

    void rethrowLocked() {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    void drain() {
        std::unique_lock lock(mutex_);
        // Nothing queued: the copier, asleep, is not woken for nothing (a
        // map of many changes writes often and copies seldom).
        if (jobs_.empty() && !busy_) {
            rethrowLocked();
            return;
        }
        draining_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || failure_; });
        draining_ = false;
        rethrowLocked();
    }

    // Whether the copier has a call's worth to do: a long one, or whatever
    // is left once someone waits for the copies.
    bool copierHasWorkLocked() const {
        return !jobs_.empty() && (queuedBytes_ >= kMinCallBytes || draining_ || stopping_);
    }

    // Every wake of a sleeping thread costs a switch: the copier is woken
    // only once it has a long call's worth, not for each span.
    void wakeCopierLocked() {
        if (copierHasWorkLocked())
            changed_.notify_all();
    }

    // Ends the copier thread at once, dropping what is still queued: the
    // file is being thrown away (after close() nothing is queued).
    void stopCopier() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropJobsLocked();
            changed_.notify_all();
        }
        if (copier_.joinable())
            copier_.join();
        // Nothing is copied any more: the source is let go.
        sourceCopy_.reset();
    }

    void dropJobsLocked() {
        jobs_.clear();
        queuedBytes_ = 0;
    }

    void copierLoop() {
        std::unique_lock lock(mutex_);
        copierRunning_ = true;
        for (;;) {
            changed_.wait(lock, [this] { return copierHasWorkLocked() || (stopping_ && jobs_.empty()); });
            if (jobs_.empty())
                return;
            // A slice off the front job: what is left of it stays queued,
            // and spans that go on from it still join it.
            Job& front = jobs_.front();
            Job job{front.in, front.offset, std::min(front.length, kMaxCallBytes)};
            front.offset += job.length;
            front.length -= job.length;
            if (front.length == 0)
                jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                copy(job.in->get(), job.offset, job.length);
            } catch (...) {
                failure = std::current_exception();
            }
            job.in.reset();
            lock.lock();
            busy_ = false;
            queuedBytes_ -= std::min(queuedBytes_, job.length);
            if (failure && !failure_) {
                failure_ = failure;
                dropJobsLocked();
            }
            changed_.notify_all();
        }
    }

    void copy(int in, Offset offset, Offset length) {
        off_t from = static_cast<off_t>(offset);
        Offset left = length;
        while (left > 0 && kernelCopy_) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<Offset>(left, 1 << 30));
            const ssize_t n = ::copy_file_range(in, &from, fd_.get(), nullptr, chunk, 0);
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
                throwSystem(op::kWriteTemporary, path_);
        }
        copyThroughMemory(in, static_cast<Offset>(from), left);
    }

    void copyThroughMemory(int in, Offset from, Offset left) {
        std::vector<std::uint8_t> buffer(std::min<Offset>(left, 256 * 1024));
        while (left > 0) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<Offset>(left, buffer.size()));
            const ssize_t n = ::pread(in, buffer.data(), chunk, static_cast<off_t>(from));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwSystem(op::kReadMap, path_);
            }
            if (n == 0)
                throw IoError::readBeyondEnd();
            writeAll(fd_.get(), buffer.data(), static_cast<std::size_t>(n), path_);
            from += static_cast<Offset>(n);
            left -= static_cast<Offset>(n);
        }
    }

    UniqueDescriptor fd_;
    Kind kind_;
    std::string path_;      // what errors name
    std::string namePath_;  // the file's own name, when it has one
    std::optional<FileIdentity> identity_;
    const CopierUse copierUse_;
    std::optional<mode_t> mode_;  // its permission bits, where known
    std::atomic<bool> kernelCopy_{true};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    SourceCopy sourceCopy_;  // the caller's thread's alone
    std::optional<FileIdentity> sourceCopyOf_;
    Offset queuedBytes_ = 0;
    bool busy_ = false;
    bool copierRunning_ = false;  // from the copier's first look at the queue on
    bool draining_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread copier_;
};

class PosixFileSystem final : public FileSystem {
public:
    // An unnamed file is given its name through /proc, which must be there.
    PosixFileSystem(bool unnamedTemporaries, CopierUse copier, std::function<void()> betweenOpenAndLock)
        : unnamedTemporaries_(unnamedTemporaries && ::access("/proc/self/fd", X_OK) == 0),
          copier_(copier),
          betweenOpenAndLock_(std::move(betweenOpenAndLock)) {}

    std::unique_ptr<InputFile> openRead(const std::string& path) override {
        // Non-blocking, so that a FIFO under a map's name cannot hang the run.
        UniqueDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        struct stat st {};
        if (!fd) {
            const int e = errno;
            // A socket cannot be opened at all: say what stands there.
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                throw notAMap(st, path);
            throw IoError::system(e, op::kOpenMap, path);
        }
        if (::fstat(fd.get(), &st) != 0)
            throwSystem(op::kOpenMap, path);
        if (!S_ISREG(st.st_mode))
            throw notAMap(st, path);
        const bool watched = timesMayMissWrites(fd.get());
        return std::make_unique<PosixInputFile>(std::move(fd), st, path, watched);
    }

    std::unique_ptr<TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                          const std::string& forPath) override {
        removeStalePrivateNamesOnce(directory);
        if (unnamedTemporaries_) {
            UniqueDescriptor fd(
                ::open(directoryOrCurrent(directory).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode));
            if (fd) {
                // Made with a new file's bits: a map of the usual rights needs
                // no change of them, and a file without a name is open to
                // nobody but this process.
                return std::make_unique<PosixTemporaryFile>(std::move(fd), PosixTemporaryFile::Kind::Unnamed,
                                                            forPath, std::string(), std::nullopt, copier_,
                                                            kNewFileMode & ~fileCreationMask());
            }
            // Old kernels and some file systems have no unnamed files.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throwSystem(op::kCreateTemporary, forPath);
        }
        return createPrivatelyNamed(directory, forPath);
    }

    std::unique_ptr<TemporaryFile> openSharedTemporary(const std::string& path,
                                                       const InputFile& source) override {
        for (int tries = 0; tries < 100; ++tries) {
            if (auto file = tryOpenShared(path, source))
                return file;
        }
        throw IoError::temporaryInUse(path);
    }

    std::optional<FileRights> rightsOf(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return std::nullopt;
            throwSystem(op::kReadDestination, path);
        }
        if (!S_ISREG(st.st_mode))
            return std::nullopt;
        return rightsFromStat(st);
    }

    std::optional<FileIdentity> identityAt(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        return identityOf(st);
    }

    NameRule nameRuleOf(const std::string& directory) override { return posix::nameRuleOf(directory); }

    std::size_t longestNameIn(const std::string& directory) override {
        const long longest = ::pathconf(directoryOrCurrent(directory).c_str(), _PC_NAME_MAX);
        return longest > 0 ? static_cast<std::size_t>(longest) : SIZE_MAX;
    }

    bool isDirectory(const std::string& path) override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    void createDirectories(const std::string& path) override {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            // A file standing where a directory should be is "not a directory".
            const int e = error.value() == EEXIST ? ENOTDIR : error.value();
            throw IoError::system(e, op::kCreateDirectory, path);
        }
        if (!isDirectory(path))
            throw IoError::system(ENOTDIR, op::kCreateDirectory, path);
    }

    void syncDirectory(const std::string& path) override {
        const UniqueDescriptor fd(
            ::open(directoryOrCurrent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd)
            throwSystem(op::kSyncDirectory, path);
        // Some file systems cannot flush a directory; they need not.
        if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            throwSystem(op::kSyncDirectory, path);
    }

    std::vector<std::string> namesIn(const std::string& directory) override {
        return posix::namesIn(directory);
    }

    void removeLeftovers(const std::string& directory) override { removeStalePrivateNamesOnce(directory); }

    KeptBackup keepBackup(const std::string& path, const std::string& backupPath,
                          bool replaceExisting) override {
        return posix::keepBackup(path, backupPath, replaceExisting);
    }

    void renameBackup(const std::string& path, const std::string& backupPath) override {
        posix::renameBackup(path, backupPath);
    }

    void dropBackup(const std::string& path, const KeptBackup& backup) noexcept override {
        posix::dropBackup(path, backup);
    }

    void releaseBackup(const KeptBackup& backup) noexcept override { posix::releaseBackup(backup); }

private:
    static IoError notAMap(const struct stat& st, const std::string& path) {
        IoError error = IoError::notRegularFile(describeType(st.st_mode));
        error.locate(op::kOpenMap, path);
        return error;
    }

    std::unique_ptr<TemporaryFile> createPrivatelyNamed(const std::string& directory,
                                                        const std::string& forPath) {
        const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
        for (int tries = 0; tries < 1000; ++tries) {
            const std::string name = nextPrivateName(prefix);
            UniqueDescriptor fd(
                ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!fd) {
                if (errno == EEXIST)
                    continue;
                throwSystem(op::kCreateTemporary, forPath);
            }
            struct stat st {};
            // A sweep of stale names may have taken it between the two calls.
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && posix::lockAllBytes(fd.get()) &&
                ::fstat(fd.get(), &st) == 0 && nameRefersTo(name, identityOf(st)))
                return std::make_unique<PosixTemporaryFile>(
                    std::move(fd), PosixTemporaryFile::Kind::PrivateName, forPath, name, identityOf(st),
                    copier_, st.st_mode & 07777);
        }
        throw IoError::system(EEXIST, op::kCreateTemporary, forPath);
    }

    // One try at taking the shared name: null when the name changed under us
    // and the caller should look again.
    std::unique_ptr<TemporaryFile> tryOpenShared(const std::string& path, const InputFile& source) {
        // Made afresh where nothing stands, as is usual: a file this call
        // made is empty and has this one name, and no other run fills, places
        // or removes it once it is ours, so finding it still so once it is
        // locked tells that the name is still its own.
        UniqueDescriptor fd(::open(
            path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
        const bool made = static_cast<bool>(fd);
        // Otherwise opened without emptying it: it may be another run's until we hold it.
        if (!made)
            fd.reset(
                ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode));
        if (!fd) {
            if (errno == ELOOP) {
                // A symbolic link stands there: take the name away, never follow it.
                if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                    throwSystem(op::kCreateTemporary, path);
                return nullptr;
            }
            throwSystem(op::kCreateTemporary, path);
        }
        if (betweenOpenAndLock_)
            betweenOpenAndLock_();
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                throw IoError::temporaryInUse(path);
            throwSystem(op::kLockTemporary, path);
        }
        if (!posix::lockAllBytes(fd.get()))
            throw IoError::temporaryInUse(path);
        // Looked at once it is held: its size is then no other run's to change.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            throwSystem(op::kCreateTemporary, path);
        if (!S_ISREG(st.st_mode)) {
            fd.reset();
            // A FIFO or a device: only the name is removed.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                throwSystem(op::kCreateTemporary, path);
            return nullptr;
        }
        // Another run may have opened the file and moved it into place as its
        // output, or removed it, just before we got the lock: then the name is
        // someone else's.
        if (made ? st.st_size != 0 || st.st_nlink != 1 : !nameRefersTo(path, identityOf(st)))
            return nullptr;
        if (source.identity() == identityOf(st))
            throw IoError::temporaryIsTheMap(path);
        if (st.st_nlink > 1) {
            // A second name of some other file: emptying it would empty that file.
            fd.reset();
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                throwSystem(op::kCreateTemporary, path);
            return nullptr;
        }
        // Emptied only when it holds something: on ext4 a truncation to
        // nothing, of an empty file too, has its data written out when it is
        // closed, which for a batch of small maps is a disk write per map.
        if (st.st_size != 0 && ::ftruncate(fd.get(), 0) != 0)
            throwSystem(op::kCreateTemporary, path);
        return std::make_unique<PosixTemporaryFile>(std::move(fd), PosixTemporaryFile::Kind::Shared, path,
                                                    path, identityOf(st), copier_, st.st_mode & 07777);
    }

    bool unnamedTemporaries_;
    CopierUse copier_;
    std::function<void()> betweenOpenAndLock_;
};

}  // namespace

std::uint64_t thisProcessNumber() { return static_cast<std::uint64_t>(::getpid()); }

const std::string& thisHostPart() {
    static const std::string part = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0)
            name[0] = '\0';
        return hostPartOf(name);
    }();
    return part;
}

void removeStalePrivateNames(const std::string& directory, FileClock::time_point now) {
    const UniqueDirectory dir(::opendir(directoryOrCurrent(directory).c_str()));
    if (!dir)
        return;
    const std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto name = parsePrivateName(entry->d_name);
        if (!name)
            continue;
        const std::string path = prefix + entry->d_name;
        const UniqueDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd)
            continue;
        struct stat st {};
        // Every run of this program holds a lock on its file to the end;
        // without one, the name and its process tell. It is unlinked under
        // the lock and only while the name is still this file, so a run that
        // has just made it sees it gone and makes another.
        if (!posix::heldByAnother(fd.get()) && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            isStalePrivateName(*name, thisHostPart(), now - lastChangeOf(st), processRunning) &&
            nameRefersTo(path, identityOf(st)))
            ::unlink(path.c_str());
    }
}

std::unique_ptr<FileSystem> makePosixFileSystem(bool unnamedTemporaries, CopierUse copier,
                                                std::function<void()> betweenOpenAndLock) {
    return std::make_unique<PosixFileSystem>(unnamedTemporaries, copier, std::move(betweenOpenAndLock));
}

FileSystem& systemFileSystem() {
    static PosixFileSystem fileSystem(true, CopierUse::LongMaps, {});
    return fileSystem;
}

bool processRunningHere(std::uint64_t process) { return processRunning(process); }

}  // namespace qx::conversion
