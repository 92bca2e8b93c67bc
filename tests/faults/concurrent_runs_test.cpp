// Two conversions at once never meet: qx2qx1 processes into one directory
// each place their own map, and the window's shared temporary file is held
// by one run at a time; the other stops with a clear error and touches nothing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "conversion/internal/posix_file_system.h"
#include "conversion/io_error.h"
#include "tests/support/memory_files.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "tests/faults/window_style_run.h"

namespace qx::testing {
namespace {

// "<prefix><number><suffix>", built by appending: GCC 12 warns falsely
// about a literal added to a temporary string.
template <class Number>
std::string numbered(const char* prefix, Number number, const char* suffix) {
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}

// Maps of their own bytes: a mix-up shows.
Bytes mapNumbered(std::size_t i) {
    Bytes map = qx2Map(2000 + 37 * i, {100 + i, 900});
    map[10] = static_cast<std::uint8_t>(i);
    map[11] = static_cast<std::uint8_t>(i >> 8);
    return map;
}

TEST(ConcurrentQx2qx1, TwoProcessesIntoOneDirectoryEachPlaceTheirOwnMap) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        ScratchDirectory dir;
        const Bytes a = qx2Map(300'000, {1000, 200'000});
        const Bytes b = qx2Map(280'000, {5000});
        writeFile(dir / "a.map", a);
        writeFile(dir / "b.map", b);
        Qx2qx1Process first({"-q", "-o", dir / "out", dir / "a.map"});
        Qx2qx1Process second({"-q", "-o", dir / "out", dir / "b.map"});
        const ProcessResult one = first.finish();
        const ProcessResult two = second.finish();
        ASSERT_EQ(one.status, 0) << one.err;
        ASSERT_EQ(two.status, 0) << two.err;
        ASSERT_EQ(namesIn(dir / "out"), (std::vector<std::string>{"a.map", "b.map"}));
        ASSERT_EQ(readFile(dir / "out/a.map"), expectedConversion(a)) << "attempt " << attempt;
        ASSERT_EQ(readFile(dir / "out/b.map"), expectedConversion(b)) << "attempt " << attempt;
    }
}

TEST(ConcurrentQx2qx1, TwoBatchesIntoOneDirectoryLoseNoMap) {
    ScratchDirectory dir;
    std::vector<std::string> batches[2];
    std::vector<Bytes> maps;
    for (std::size_t i = 0; i < 100; ++i) {
        maps.push_back(mapNumbered(i));
        const std::string path = dir / numbered("m", i, ".map");
        writeFile(path, maps.back());
        batches[i % 2].push_back(path);
    }
    std::vector<std::string> arguments[2];
    for (int k = 0; k < 2; ++k) {
        arguments[k] = {"-q", "-o", dir / "out"};
        arguments[k].insert(arguments[k].end(), batches[k].begin(), batches[k].end());
    }
    Qx2qx1Process first(arguments[0]);
    Qx2qx1Process second(arguments[1]);
    EXPECT_EQ(first.finish().status, 0);
    EXPECT_EQ(second.finish().status, 0);
    EXPECT_EQ(namesIn(dir / "out").size(), maps.size()) << "maps are missing, or something else was left";
    for (std::size_t i = 0; i < maps.size(); ++i)
        EXPECT_EQ(readFile(dir / numbered("out/m", i, ".map")), expectedConversion(maps[i])) << "map " << i;
}

// How another program holds the temporary file with its bytes in it.
class Holder {
public:
    virtual ~Holder() = default;
    virtual void release() = 0;
};

// Another run of this program: a second window in the same working directory.
class RunHolder final : public Holder {
public:
    RunHolder(const std::string& path, const Bytes& bytes)
        : file_(conversion::systemFileSystem().openSharedTemporary(path, source_)) {
        file_->write(bytes);
    }
    void release() override { file_->discard(); }

private:
    MemoryInputFile source_{Bytes(10, 1)};
    std::unique_ptr<conversion::TemporaryFile> file_;
};

// A program that locks byte ranges and knows nothing of flock: the Windows
// window under Wine, whose locks are POSIX record locks.
class RangeLockHolder final : public Holder {
public:
    RangeLockHolder(const std::string& path, const Bytes& bytes)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        struct flock all {};
        all.l_type = F_WRLCK;
        all.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_SETLK, &all), 0) << path;
    }
    ~RangeLockHolder() override { release(); }
    void release() override {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct HolderRow {
    const char* name;
    std::unique_ptr<Holder> (*hold)(const std::string& path, const Bytes& bytes);
};

void PrintTo(const HolderRow& row, std::ostream* out) { *out << row.name; }

class SharedTemporaryHeld : public ::testing::TestWithParam<HolderRow> {};

// Another program holds the temporary file: this run stops with an error
// that says so, and the other program's file, the source and the
// destination are as they were.
TEST_P(SharedTemporaryHeld, EndsTheRunWithoutTouchingIt) {
    ScratchDirectory dir;
    makeDirectories(dir / "work");
    makeDirectories(dir / "out");
    const Bytes map = qx2Map(5000, {100});
    writeFile(dir / "a.map", map);
    writeFile(dir / "out/a.map", {'o', 'l', 'd'});

    const std::string temporary = dir / "work/" + conversion::kTempFileName;
    const Bytes othersBytes = {'o', 't', 'h', 'e', 'r', 's'};
    const std::unique_ptr<Holder> held = GetParam().hold(temporary, othersBytes);

    const auto error = runWindowStyle({dir / "a.map"}, dir / "work", dir / "out");
    ASSERT_TRUE(error) << "the run went on through a temporary file another program holds";
    EXPECT_EQ(std::string(error->what()),
              "The temporary file " + temporary + " is in use by another conversion.");
    EXPECT_EQ(conversion::errorBoxText(error->what()), error->what())
        << "the text ends in a full stop already";
    EXPECT_EQ(error->path(), temporary);
    EXPECT_EQ(readFile(temporary), othersBytes) << "the other program's file was emptied or written";
    EXPECT_EQ(readFile(dir / "a.map"), map);
    EXPECT_EQ(readFile(dir / "out/a.map"), (Bytes{'o', 'l', 'd'}));

    held->release();
    ::unlink(temporary.c_str());
    EXPECT_FALSE(runWindowStyle({dir / "a.map"}, dir / "work", dir / "out"));
    EXPECT_EQ(readFile(dir / "out/a.map"), expectedConversion(map));
    EXPECT_EQ(namesIn(dir / "work"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Holders, SharedTemporaryHeld,
    ::testing::Values(HolderRow{"AnotherRun",
                                [](const std::string& path, const Bytes& bytes) -> std::unique_ptr<Holder> {
                                    return std::make_unique<RunHolder>(path, bytes);
                                }},
                      HolderRow{"AProgramThatLocksByteRanges",
                                [](const std::string& path, const Bytes& bytes) -> std::unique_ptr<Holder> {
                                    return std::make_unique<RangeLockHolder>(path, bytes);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A map that is itself the temporary file is refused, not emptied.
TEST(SharedTemporary, MapUnderTheTemporaryFilesNameIsRefusedAndKept) {
    ScratchDirectory dir;
    makeDirectories(dir / "work");
    const Bytes map = qx2Map(3000, {100});
    const std::string path = dir / "work/" + conversion::kTempFileName;
    writeFile(path, map);

    const auto error = runWindowStyle({path}, dir / "work", dir / "out");
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()),
              "The map " + path + " has the name of the temporary file; rename it before converting it.");
    EXPECT_EQ(readFile(path), map);
    EXPECT_FALSE(pathExists(dir / "out"));
}

// A program that does not take the lock puts another file under the name
// while this run converts: the run places nothing and leaves that file be.
TEST(SharedTemporary, ReplacedUnderItsNameIsNotMovedIntoPlace) {
    ScratchDirectory dir;
    const std::string temporary = dir / conversion::kTempFileName;
    MemoryInputFile source(Bytes(10, 1));
    const auto file = conversion::systemFileSystem().openSharedTemporary(temporary, source);
    file->write({{'m', 'i', 'n', 'e'}});
    file->close();
    writeFile(dir / "intruder", {'t', 'h', 'e', 'i', 'r', 's'});
    ASSERT_EQ(::rename((dir / "intruder").c_str(), temporary.c_str()), 0);

    try {
        file->moveTo(dir / "out.map", false);
        FAIL() << "a file that is not the run's was moved into place";
    } catch (const conversion::IoError& e) {
        EXPECT_EQ(std::string(e.what()), "The temporary file " + temporary +
                                             " was replaced by another program; the map was not saved.");
    }
    file->discard();
    EXPECT_FALSE(pathExists(dir / "out.map"));
    EXPECT_EQ(readFile(temporary), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}))
        << "the other program's file was removed";
}

// Another run takes the shared temporary file in the moment between this
// run's open and its lock, and places it as its output (having filled it)
// or removes it (having written nothing): this run then holds a file that is
// no longer under the name, and must make a file of its own instead.
struct TakenFirstRow {
    const char* name;
    bool placed;
};

class SharedTemporaryTakenFirst : public ::testing::TestWithParam<TakenFirstRow> {};

TEST_P(SharedTemporaryTakenFirst, MakesAFileOfItsOwn) {
    ScratchDirectory dir;
    const std::string temporary = dir / conversion::kTempFileName;
    const Bytes theirBytes{'t', 'h', 'e', 'i', 'r', 's'};
    MemoryInputFile theirSource(Bytes(10, 2));
    MemoryInputFile ourSource(Bytes(10, 1));
    bool taken = false;
    const auto fs = conversion::makePosixFileSystem(true, conversion::CopierUse::Never, [&] {
        if (std::exchange(taken, true))
            return;
        const auto theirs = conversion::systemFileSystem().openSharedTemporary(temporary, theirSource);
        if (GetParam().placed) {
            theirs->write(theirBytes);
            theirs->close();
            theirs->moveTo(dir / "their.map", false);
        } else {
            theirs->discard();
        }
    });
    const auto ours = fs->openSharedTemporary(temporary, ourSource);
    ours->write({{'o', 'u', 'r', 's'}});
    ours->close();
    ours->moveTo(dir / "our.map", false);

    ASSERT_TRUE(taken);
    EXPECT_EQ(readFile(dir / "our.map"), (Bytes{'o', 'u', 'r', 's'}));
    if (GetParam().placed) {
        EXPECT_EQ(readFile(dir / "their.map"), theirBytes) << "the other run's map was overwritten";
    }
    EXPECT_FALSE(pathExists(temporary));
}

INSTANTIATE_TEST_SUITE_P(Ways, SharedTemporaryTakenFirst,
                         ::testing::Values(TakenFirstRow{"PlacedAsItsMap", true},
                                           TakenFirstRow{"RemovedEmpty", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several processes convert through one shared temporary file over and
// over, as windows in one working directory would. A run may be refused
// because another holds the file; a run that succeeds placed its own map,
// exactly.
TEST(SharedTemporary, ProcessesTakingTurnsNeverPlaceAnotherRunsMap) {
    ScratchDirectory dir;
    makeDirectories(dir / "work");
    constexpr int kProcesses = 4;
    constexpr int kRuns = 25;
    std::vector<Bytes> maps;
    for (int p = 0; p < kProcesses; ++p) {
        maps.push_back(mapNumbered(static_cast<std::size_t>(p) * 7 + 3));
        writeFile(dir / numbered("p", p, ".map"), maps.back());
    }
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Exit status: 0, or 1 for a wrong or missing map, 2 for an unexpected error.
            int status = 0;
            const std::string name = numbered("p", p, ".map");
            const std::string out = dir / numbered("out", p, "");
            for (int run = 0; run < kRuns && status == 0; ++run) {
                const auto error = runWindowStyle({dir / name}, dir / "work", out);
                if (error && error->kind() != conversion::IoError::Kind::TemporaryFile)
                    status = 2;
                else if (!error &&
                         readFile(out + "/" + name) != expectedConversion(maps[static_cast<std::size_t>(p)]))
                    status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another run's map was placed; 2: an unexpected error";
    }
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(readFile(dir / numbered("p", p, ".map")), maps[static_cast<std::size_t>(p)]);
    EXPECT_EQ(namesIn(dir / "work"), std::vector<std::string>{}) << "a temporary file was left";
}

}  // namespace
}  // namespace qx::testing
