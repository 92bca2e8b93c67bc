// SIGINT, SIGTERM and SIGHUP during a large map: the run cancels, logs it and
// exits with 128 plus the signal's number; --check likewise.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "child_process.h"
#include "maps.h"
#include "scratch_folder.h"

namespace qx::cli_test {
namespace {

constexpr std::uint64_t kLargeMapSize = 256ull * 1024 * 1024;
constexpr std::uint64_t kLadderSpacing = 64;
constexpr std::uint64_t kLadderCount = 20000;

// A sparse 256 MiB QX2 map with ladders in its first megabytes: their log lines
// show that the pass is under way, long before it could end.
void writeLargeMap(const std::string& path) {
    Bytes head{0x00, 0x00, 0x00, 0x14};
    head.resize(4 + kLadderSpacing * kLadderCount, 0x00);
    for (std::uint64_t i = 0; i < kLadderCount; ++i) {
        const std::uint64_t at = 4 + i * kLadderSpacing;
        const std::uint8_t signature[] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
        std::copy(std::begin(signature), std::end(signature), head.begin() + static_cast<long>(at));
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kLargeMapSize)), 0);
    close(fd);
}

struct Interruption {
    const char* name;
    int signalNumber;
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class InterruptTest : public ::testing::TestWithParam<Interruption> {
protected:
    ScratchFolder folder;
};

TEST_P(InterruptTest, CancelsTheMapBeingConvertedAndTheRestOfTheQueue) {
    writeLargeMap(folder.path("big.map"));
    folder.write("after.map", ladderExample());

    ChildProcess child({"-o", "out", "big.map", "after.map"},
                       {.workingDirectory = folder.root().string()});
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}))
        << "the temporary file is private to the run: no other program may see it in the directory";
    child.sendSignal(GetParam().signalNumber);
    const ChildResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    EXPECT_EQ(result.status, 128 + GetParam().signalNumber);
    EXPECT_EQ(result.err, "");

    const std::vector<std::string> lines = linesOf(result.out);
    const std::vector<std::string> opening{
        "Starting conversion file(s).", "",
        "File opened to conversion: \"big.map\"", "Map bit before conversion: 20",
        "Map format: QX2.", "Map bit changed to QX1 format: 19", "Searching for ladders...",
    };
    const std::vector<std::string> closing{
        "",
        hyphens(127),
        " File processing is breaking by user. The file \"big.map\" was not converted.",
        hyphens(127),
        " >>> Operation cancelled by user... <<<",
        " ",
        "",
        doneRule(),
    };
    ASSERT_GT(lines.size(), opening.size() + closing.size()) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + opening.size()), opening);
    EXPECT_EQ(std::vector<std::string>(lines.end() - closing.size(), lines.end()), closing);
    // Between them, the ladders the pass got to before the cancel, in order.
    const std::size_t ladders = lines.size() - opening.size() - closing.size();
    EXPECT_LT(ladders, kLadderCount) << "the cancel came too late to show";
    for (std::size_t i = 0; i < ladders; ++i)
        ASSERT_EQ(lines[opening.size() + i],
                  "position = " + std::to_string(4 + i * kLadderSpacing + 44));

    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}))
        << "no output and no temporary file may be left";
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Values(Interruption{"SIGINT", SIGINT},
                                           Interruption{"SIGTERM", SIGTERM},
                                           Interruption{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A map given up by --keep-going does not hide the signal: the run stops
// with 128 plus its number, and the last line counts what was done.
TEST(KeepGoingInterruptTest, ASignalStillStopsTheRunWithItsStatus) {
    ScratchFolder folder;
    writeLargeMap(folder.path("big.map"));
    folder.write("after.map", ladderExample());

    ChildProcess child({"--keep-going", "-o", "out", "missing.map", "big.map", "after.map"},
                       {.workingDirectory = folder.root().string()});
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    child.sendSignal(SIGTERM);
    const ChildResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(result.err,
              "qx2qx1: missing.map: File not found.\nqx2qx1: 0 map(s) converted, 0 refused, 1 failed.\n");
    EXPECT_EQ(result.out.find("after.map"), std::string::npos) << result.out;
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}));
}

// The report comes as the check reads: a signal in the middle of the map
// ends it there, with what was found so far already printed.
TEST(CheckInterruptTest, ReportsAsItGoesAndEndsWhereTheSignalCame) {
    ScratchFolder folder;
    writeLargeMap(folder.path("big.map"));

    ChildProcess child({"--check", "big.map"}, {.workingDirectory = folder.root().string()});
    ASSERT_TRUE(child.readUntilOutputHolds("\n  drop: ")) << "nothing reported while the check ran";
    child.sendSignal(SIGINT);
    const ChildResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = linesOf(result.out);
    const std::vector<std::string> head{"big.map", "  map bit: 20", "  action: convert (map bit 20 becomes 19)"};
    const std::vector<std::string> tail{"  result: check interrupted", "", "0 file(s) checked, 0 would fail."};
    ASSERT_GT(lines.size(), head.size() + tail.size()) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    EXPECT_EQ(std::vector<std::string>(lines.end() - tail.size(), lines.end()), tail);
    const std::size_t drops = lines.size() - head.size() - tail.size();
    EXPECT_LT(drops, kLadderCount) << "the check went on to the end of the map";
    for (std::size_t i = 0; i < drops; ++i)
        ASSERT_EQ(lines[head.size() + i],
                  "  drop: 4 bytes at offset " + std::to_string(4 + i * kLadderSpacing + 44));
}

}  // namespace
}  // namespace qx::cli_test
