// qx2qx1 stopped in the middle of a large map: killed outright, nothing of
// the map is left anywhere, since its temporary file never had a name;
// SIGTERM and SIGHUP cancel cleanly, as Ctrl-C does. Killed while it flushes
// a map that replaces an older one, it leaves the older map alone, and no
// copy of the new one under another name.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/file_system.h"
#include "tests/faults/killed_at_call.h"
#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;
constexpr std::size_t kBlocks = 300;
constexpr std::size_t kLadderSpacing = 32 * 1024;
const Bytes kOldOutput = {'o', 'l', 'd', 19};

// A map of 300 MiB made of one block over and over, with a ladder every
// 32 KiB. Its log ("position = " for every ladder) is larger than a pipe
// holds, so a child whose output is not read yet stops by itself in the
// middle of the map: it cannot be done before the test gets to it.
class LargeMap {
public:
    LargeMap() : path_(dir_ / "big.map") {
        block_ = Bytes(kBlockSize);
        fillWithoutSignatures(block_, 77);
        block_[3] = 0x55;
        for (std::size_t at = 1000; at + 64 < kBlockSize; at += kLadderSpacing)
            plantLadder(block_, at);
        firstBlock_ = block_;
        firstBlock_[3] = 20;
        convertedFirst_ = expectedConversion(firstBlock_);
        convertedBlock_ = expectedConversion(block_);

        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            const Bytes& block = i == 0 ? firstBlock_ : block_;
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                throw std::runtime_error("cannot write the large map");
        }
        ::close(fd);
    }

    const std::string& path() const { return path_; }
    conversion::Offset size() const { return conversion::Offset{kBlockSize} * kBlocks; }

    // True when `file` holds the blocks as `first` and then `rest` repeated.
    static ::testing::AssertionResult holdsBlocks(const std::string& file, const Bytes& first,
                                                  const Bytes& rest) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0)
            return ::testing::AssertionFailure() << file << " is missing";
        const conversion::Offset expected = first.size() + rest.size() * (kBlocks - 1);
        if (conversion::Offset(st.st_size) != expected)
            return ::testing::AssertionFailure()
                   << file << " has " << st.st_size << " bytes, not " << expected;
        const int fd = ::open(file.c_str(), O_RDONLY);
        Bytes buffer(std::max(first.size(), rest.size()));
        conversion::Offset offset = 0;
        for (std::size_t i = 0; i < kBlocks; ++i) {
            const Bytes& want = i == 0 ? first : rest;
            const ssize_t got = ::pread(fd, buffer.data(), want.size(), static_cast<off_t>(offset));
            if (got != static_cast<ssize_t>(want.size()) ||
                std::memcmp(buffer.data(), want.data(), want.size()) != 0) {
                ::close(fd);
                return ::testing::AssertionFailure() << file << " differs in block " << i;
            }
            offset += want.size();
        }
        ::close(fd);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult intact() const { return holdsBlocks(path_, firstBlock_, block_); }
    ::testing::AssertionResult isConversion(const std::string& file) const {
        return holdsBlocks(file, convertedFirst_, convertedBlock_);
    }

private:
    ScratchDirectory dir_;
    std::string path_;
    Bytes block_, firstBlock_, convertedBlock_, convertedFirst_;
};

// The size of the file that process `pid` has open in `directory` without
// a name (an unnamed temporary file shows as "DIR/#INODE (deleted)").
conversion::Offset unnamedFileSize(pid_t pid, const std::string& directory) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir)
        return 0;
    conversion::Offset size = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string fd = fds + "/" + entry->d_name;
        char target[4096];
        const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const std::string name(target, static_cast<std::size_t>(n));
        struct stat st {};
        if (name.starts_with(directory + "/") && name.ends_with(" (deleted)") && ::stat(fd.c_str(), &st) == 0)
            size = std::max(size, conversion::Offset(st.st_size));
    }
    ::closedir(dir);
    return size;
}

class KilledRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { map_ = std::make_unique<LargeMap>(); }
    static void TearDownTestSuite() { map_.reset(); }

    void SetUp() override {
        makeDirectories(out_);
        writeFile(output(), kOldOutput);
    }

    std::string output() const { return out_ + "/big.map"; }

    // Starts qx2qx1 on the large map and waits until its temporary file
    // holds a good part of it.
    std::unique_ptr<Qx2qx1Process> startAndWaitForTemporary() {
        auto process = std::make_unique<Qx2qx1Process>(std::vector<std::string>{"-o", out_, map_->path()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (unnamedFileSize(process->pid(), out_) < 16 * kBlockSize) {
            if (!process->running() || std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no unnamed temporary file grew in the output directory";
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_LT(unnamedFileSize(process->pid(), out_), map_->size())
            << "the map was done before the signal";
        EXPECT_EQ(namesIn(out_), std::vector<std::string>{"big.map"})
            << "the temporary file must not be visible in the directory";
        return process;
    }

    static std::unique_ptr<LargeMap> map_;
    ScratchDirectory root_;
    std::string out_ = root_ / "out";
};

std::unique_ptr<LargeMap> KilledRun::map_;

// Signals that end the process at once, without a word to it.
class KilledBySignal : public KilledRun, public ::testing::WithParamInterface<int> {};

TEST_P(KilledBySignal, LeavesNothingButTheOldMapAndTheNextRunConverts) {
    auto process = startAndWaitForTemporary();
    ASSERT_TRUE(process);
    process->sendSignal(GetParam());
    const auto killed = process->finish();
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.status, GetParam());

    EXPECT_EQ(namesIn(out_), std::vector<std::string>{"big.map"}) << "only the old map may be there";
    EXPECT_EQ(readFile(output()), kOldOutput) << "a partial map stands under the map's name";
    EXPECT_TRUE(map_->intact());

    const auto again = runQx2qx1({"-q", "-o", out_, map_->path()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(namesIn(out_), std::vector<std::string>{"big.map"});
    EXPECT_TRUE(map_->isConversion(output()));
    EXPECT_TRUE(map_->intact());
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledBySignal, ::testing::Values(SIGKILL, SIGUSR1, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// SIGTERM and SIGHUP are taken like Ctrl-C (SIGINT): the map is reported as
// not converted, nothing is written, and the exit status tells the signal.
class CancelledRun : public KilledRun, public ::testing::WithParamInterface<int> {};

TEST_P(CancelledRun, SignalCancelsTheMapAndLeavesTheOldOutput) {
    auto process = startAndWaitForTemporary();
    ASSERT_TRUE(process);
    process->sendSignal(GetParam());
    const auto cancelled = process->finish();
    EXPECT_TRUE(cancelled.exited);
    EXPECT_EQ(cancelled.status, 128 + GetParam());
    EXPECT_EQ(cancelled.err, "");

    const std::vector<std::string> tail = {
        "",
        hyphens(127),
        " File processing is breaking by user. The file \"big.map\" was not converted.",
        hyphens(127),
        "",
        doneRule(),
    };
    const auto log = linesOf(cancelled.out);
    ASSERT_GE(log.size(), tail.size()) << cancelled.out;
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(tail.size()), log.end()),
              tail);

    EXPECT_EQ(namesIn(out_), std::vector<std::string>{"big.map"});
    EXPECT_EQ(readFile(output()), kOldOutput);
    EXPECT_TRUE(map_->intact());
}

INSTANTIATE_TEST_SUITE_P(Signals, CancelledRun, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(KilledDuringTheFlush, OfAReplacingMapLeavesTheOldMapAndNothingElse) {
    ScratchDirectory dir;
    makeDirectories(dir / "out");
    writeFile(dir / "out/a.map", kOldOutput);
    const Bytes map = qx2Map(200'000, {100, 150'000});
    writeFile(dir / "a.map", map);

    ProcessOptions options;
    options.launcher = stoppedLauncher();
    Qx2qx1Process process({"-q", "-o", dir / "out", dir / "a.map"}, options);
    const KillAtCall held = killAtFirstCall(process.pid(), {SYS_fsync, SYS_fdatasync});
    if (held == KillAtCall::NotTraceable)
        GTEST_SKIP() << "this system lets no process trace another";
    ASSERT_EQ(held, KillAtCall::Killed) << "qx2qx1 never flushed the map that replaces an older one";
    const auto killed = process.finish();
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.status, SIGKILL);

    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"a.map"}) << "a copy of the map was left";
    EXPECT_EQ(readFile(dir / "out/a.map"), kOldOutput);
    EXPECT_EQ(readFile(dir / "a.map"), map);
}

}  // namespace
}  // namespace qx::testing
