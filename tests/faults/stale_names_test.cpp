// The sweep of private names left in a folder, on real files, with the
// sweep's clock set ahead instead of files that wait for minutes: only a
// name no run can still own goes, whatever kind of lock that run took.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/captured_stderr.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "conversion/internal/posix_file_system.h"
#include "conversion/internal/private_names.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/stale_name_cases.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

using namespace std::chrono_literals;

// Above the largest process number Linux gives: no process has it, as a
// process of Wine has none here.
constexpr pid_t kNoSuchProcess = 1 << 30;

// Wine's server turns a Windows program's lock of bytes into a POSIX lock
// of the traditional kind, which it holds, in a process of its own: here a
// child holds it, since such a lock of the test's own would go with any
// descriptor of the file the test's process closes.
class LockedByAnotherProcess {
public:
    explicit LockedByAnotherProcess(const std::string& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock all {};
            all.l_type = F_WRLCK;
            all.l_whence = SEEK_SET;
            const char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &all) == 0 ? 1 : 0;
            (void)!::write(ready[1], &locked, 1);
            char done = 0;
            (void)!::read(release[0], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char locked = 0;
        locked_ = child_ > 0 && ::read(ready[0], &locked, 1) == 1 && locked == 1;
        ::close(ready[0]);
    }
    ~LockedByAnotherProcess() {
        if (release_ >= 0)
            ::close(release_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

class Sweep : public ::testing::TestWithParam<StaleNameCase> {};

TEST_P(Sweep, RemovesOnlyWhatNoRunCanStillOwn) {
    const StaleNameCase& row = GetParam();
    ScratchDirectory dir;
    const std::string path = dir / row.name;
    int lock = -1;
    std::optional<LockedByAnotherProcess> lockOfBytes;
    if (row.entry == SweptEntry::Directory) {
        makeDirectories(path);
    } else {
        writeFile(path, {1, 2, 3});
        if (row.entry == SweptEntry::HeldByItsRun) {
            lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        } else if (row.entry == SweptEntry::HeldByLockOfBytes) {
            lockOfBytes.emplace(path);
            ASSERT_TRUE(lockOfBytes->locked());
        }
    }

    conversion::removeStalePrivateNames(dir.path(), conversion::FileClock::now() + row.clockAhead);
    if (lock >= 0)
        ::close(lock);

    EXPECT_EQ(pathExists(path), !row.removed) << row.description;
}

INSTANTIATE_TEST_SUITE_P(Names, Sweep, ::testing::ValuesIn(staleNameCases(kNoSuchProcess, ::getpid())),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

// A symbolic link under a private name is left, and so is what it points to.
TEST(SweepOfALink, NeverFollowsIt) {
    ScratchDirectory dir;
    writeFile(dir / "target", {4});
    const std::string link = dir / conversion::privateName(conversion::thisHostPart(), kNoSuchProcess, 1);
    ASSERT_EQ(::symlink("target", link.c_str()), 0);

    conversion::removeStalePrivateNames(dir.path(),
                                        conversion::FileClock::now() + 2 * conversion::kForeignStaleAfter);

    EXPECT_TRUE(pathExists(link));
    EXPECT_EQ(readFile(dir / "target"), Bytes{4});
}

// A file that another open handle writes while the run sweeps the folder,
// with no flock but a lock of its bytes, as qx2qx1.exe under Wine holds its
// file.
class WrittenMeanwhile {
public:
    explicit WrittenMeanwhile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)),
          lock_(path),
          writer_([this] {
              while (!stop_) {
                  const std::uint8_t byte = 9;
                  if (::write(fd_, &byte, 1) == 1)
                      ++written_;
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~WrittenMeanwhile() {
        stop();
        ::close(fd_);
    }
    bool locked() const { return lock_.locked(); }
    // Ends the writing; what it wrote in all.
    std::size_t stop() {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
        return written_;
    }

private:
    int fd_;
    LockedByAnotherProcess lock_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> written_{0};
    std::thread writer_;
};

// Where a file system refuses unnamed files, the run's temporary file has a
// private name in the output folder from the start. A run there leaves the
// other runs' files alone, however they hold them, and converts.
TEST(PrivatelyNamedTemporaries, OtherRunsFilesStayWhateverTheirLock) {
    ScratchDirectory dir;
    makeDirectories(dir / "out");
    const std::string wine =
        dir / ("out/" + conversion::privateName(conversion::thisHostPart(), kNoSuchProcess, 1));
    const std::string older = dir / "out/.tymcz-2-2.tmp";  // an older version's run, holding its flock
    writeFile(older, Bytes(1000, 8));
    const int lock = ::open(older.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    writeFile(dir / "out/.not-ours.tmp", {1});
    const Bytes map = qx2Map(100'000, {100, 50'000});
    writeFile(dir / "a.map", map);

    std::size_t written = 0;
    {
        WrittenMeanwhile live(wine);
        ASSERT_TRUE(live.locked());
        const auto fs = conversion::makePosixFileSystem(false);
        cli::Invocation invocation;
        invocation.outputDirectory = dir / "out";
        invocation.files = {dir / "a.map"};
        invocation.quiet = true;
        CapturedStderr err;
        EXPECT_EQ(cli::runConvertCommand(invocation, *fs), 0);
        EXPECT_EQ(err.finish(), "");
        written = live.stop();
    }
    ::close(lock);

    EXPECT_EQ(readFile(dir / "out/a.map"), expectedConversion(map));
    std::vector<std::string> left = {".not-ours.tmp", ".tymcz-2-2.tmp",
                                     conversion::privateName(conversion::thisHostPart(), kNoSuchProcess, 1),
                                     "a.map"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(dir / "out"), left);
    ASSERT_TRUE(pathExists(wine));
    EXPECT_EQ(readFile(wine).size(), written) << "the live file lost what was written to it";
}

}  // namespace
}  // namespace qx::testing
