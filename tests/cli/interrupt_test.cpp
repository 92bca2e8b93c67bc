// SIGINT, SIGTERM and SIGHUP during a large map: the run cancels, logs it and
// exits with 128 plus the signal's number; --check likewise.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/cli/large_map.h"
#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// One signal under test: its name labels the test instance and its number is both sent and
// expected back inside the exit status.
struct Interruption {
    const char* name;
    int signalNumber;
};

// Lets gtest print a failing parameter by its signal name instead of dumping the struct's bytes.
void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class InterruptTest : public ::testing::TestWithParam<Interruption> {
protected:
    // Built anew for each signal, since gtest makes a fresh fixture object for every test
    // instance.
    ScratchDirectory folder;
};

TEST_P(InterruptTest, CancelsTheMapBeingConvertedAndTheRestOfTheQueue) {
    // big.map comes first so that the signal lands during its pass; after.map is queued behind it
    // and must never be converted.
    writeLargeMap(folder / "big.map");
    folder.write("after.map", ladderExample());

    Qx2qx1Process child({"-o", "out", "big.map", "after.map"}, {.workingDirectory = folder.path()});
    // The first "position = " line comes from the ladders in big.map's first megabytes, so once it
    // is seen the pass is surely in the middle of the map; if it never appears the test stops
    // here.
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    // Checked while the run is live: only the two inputs and the output directory may be visible,
    // so the temporary file must have no name in the directory.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}))
        << "the temporary file is private to the run: no other program may see it in the directory";
    child.sendSignal(GetParam().signalNumber);
    const ProcessResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    // For example SIGHUP 1 gives 129, SIGINT 2 gives 130 and SIGTERM 15 gives 143.
    EXPECT_EQ(result.status, 128 + GetParam().signalNumber);
    EXPECT_EQ(result.err, "");

    const std::vector<std::string> lines = linesOf(result.out);
    // The log must begin with the start line, a blank line and big.map's opening lines.
    const std::vector<std::string> opening =
        joined({{"Starting conversion file(s).", ""}, qx2MapOpening("big.map")});
    // The log must end with big.map's cancelled lines and the DONE rule, with nothing logged for
    // after.map.
    const std::vector<std::string> closing = joined({cancelledMapLines("big.map"), {doneRule()}});
    // Strictly greater, because at least one ladder line, the one waited for above, must sit
    // between the opening and the closing.
    ASSERT_GT(lines.size(), opening.size() + closing.size()) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + opening.size()), opening);
    EXPECT_EQ(std::vector<std::string>(lines.end() - closing.size(), lines.end()), closing);
    // Between them, the ladders the pass got to before the cancel, in order.
    const std::size_t ladders = lines.size() - opening.size() - closing.size();
    // Fewer than all 20000 ladders shows that the pass was cut short rather than finishing before
    // the signal arrived.
    EXPECT_LT(ladders, kLadderCount) << "the cancel came too late to show";
    // Ladder i's signature starts at 4 + i * 64 and its line reports that offset plus 44: i = 0
    // gives 48, i = 1 gives 112.
    for (std::size_t i = 0; i < ladders; ++i)
        ASSERT_EQ(lines[opening.size() + i], "position = " + std::to_string(4 + i * kLadderSpacing + 44));

    // After the cancel, out/ stays but holds neither big.map nor a leftover temporary file.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}))
        << "no output and no temporary file may be left";
}

// The lambda names each instance after its signal, for example
// Signals/InterruptTest.CancelsTheMapBeingConvertedAndTheRestOfTheQueue/SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Values(Interruption{"SIGINT", SIGINT}, Interruption{"SIGTERM", SIGTERM},
                                           Interruption{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A map given up by --keep-going does not hide the signal: the run stops
// with 128 plus its number, and the last line counts what was done.
TEST(KeepGoingInterruptTest, ASignalStillStopsTheRunWithItsStatus) {
    ScratchDirectory folder;
    writeLargeMap(folder / "big.map");
    folder.write("after.map", ladderExample());

    // missing.map fails at once and --keep-going moves on to big.map, which is where the signal
    // arrives.
    Qx2qx1Process child({"--keep-going", "-o", "out", "missing.map", "big.map", "after.map"},
                        {.workingDirectory = folder.path()});
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    child.sendSignal(SIGTERM);
    const ProcessResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    // The signal's status replaces the status 1 that the failed map alone would give.
    EXPECT_EQ(result.status, 128 + SIGTERM);
    // The summary counts only missing.map as failed; the interrupted big.map is counted neither
    // converted nor failed.
    EXPECT_EQ(result.err,
              "qx2qx1: missing.map: File not found.\nqx2qx1: 0 map(s) converted, 0 refused, 1 failed.\n");
    EXPECT_EQ(result.out.find("after.map"), std::string::npos) << result.out;
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"after.map", "big.map", "out/"}));
}

// The report comes as the check reads: a signal in the middle of the map
// ends it there, with what was found so far already printed.
TEST(CheckInterruptTest, ReportsAsItGoesAndEndsWhereTheSignalCame) {
    ScratchDirectory folder;
    writeLargeMap(folder / "big.map");

    // A check needs no output directory.
    Qx2qx1Process child({"--check", "big.map"}, {.workingDirectory = folder.path()});
    // A drop line showing up before the end proves that the report is written while the map is
    // still being read.
    ASSERT_TRUE(child.readUntilOutputHolds("\n  drop: ")) << "nothing reported while the check ran";
    child.sendSignal(SIGINT);
    const ProcessResult result = child.finish();

    ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
    // 128 + SIGINT (2).
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = linesOf(result.out);
    const std::vector<std::string> head{"big.map", "  map bit: 20",
                                        "  action: convert (map bit 20 becomes 19)"};
    // The summary checks 0 files, because the interrupted map is not counted.
    const std::vector<std::string> tail{"  result: check interrupted", "",
                                        "0 file(s) checked, 0 would fail."};
    ASSERT_GT(lines.size(), head.size() + tail.size()) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    EXPECT_EQ(std::vector<std::string>(lines.end() - tail.size(), lines.end()), tail);
    const std::size_t drops = lines.size() - head.size() - tail.size();
    EXPECT_LT(drops, kLadderCount) << "the check went on to the end of the map";
    // Drop lines follow the same offsets as the conversion's ladder lines: i = 0 gives offset 48.
    for (std::size_t i = 0; i < drops; ++i)
        ASSERT_EQ(lines[head.size() + i],
                  "  drop: 4 bytes at offset " + std::to_string(4 + i * kLadderSpacing + 44));
}

}  // namespace
}  // namespace qx::testing
