// A map's name is shown on a terminal, never obeyed by it: its control
// characters are escaped there, and kept as they are in a file or a pipe.
#include <gtest/gtest.h>

#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// A name that would retitle the terminal and take two rows.
const std::string kHostileName = "a\x1B]0;owned\x07\nb.map";
// How kHostileName must look on a terminal: ESC as \033, BEL as \a and the newline as \n, each
// written as plain characters.
const std::string kEscapedName = "a\\033]0;owned\\a\\nb.map";

// One kind of output stream: whether it is a terminal, and the form of the name expected in the
// log.
struct Destination {
    const char* what;
    bool onTerminal;
    std::string shownName;
};

void PrintTo(const Destination& d, std::ostream* out) { *out << d.what; }

class TerminalNamesTest : public ::testing::TestWithParam<Destination> {};

TEST_P(TerminalNamesTest, LogShowsTheName) {
    const Destination& d = GetParam();
    ScratchDirectory folder;
    folder.write(kHostileName, ladderExample());

    // Only standard output is a terminal in this test; standard error stays a pipe.
    const ProcessResult result = runQx2qx1(
        {"-o", "out", kHostileName}, {.workingDirectory = folder.path(), .stdoutOnTerminal = d.onTerminal});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("File opened to conversion: \"" + d.shownName + "\"\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("File saved to: out/" + d.shownName + "\n"), std::string::npos) << result.out;
    // The raw ESC byte must be present exactly when the stream is not a terminal.
    EXPECT_EQ(result.out.find('\x1B') == std::string::npos, d.onTerminal) << result.out;
    // Whatever the log shows, the output file on disk carries the unescaped name.
    EXPECT_EQ(folder.read("out/" + kHostileName), ladderExampleConverted()) << "the name on disk is kept";
}

TEST_P(TerminalNamesTest, ErrorShowsTheName) {
    const Destination& d = GetParam();
    ScratchDirectory folder;

    // No file was written, so the run fails with "File not found"; here standard error is the
    // stream made a terminal.
    const ProcessResult result = runQx2qx1(
        {"-o", "out", kHostileName}, {.workingDirectory = folder.path(), .stderrOnTerminal = d.onTerminal});

    ASSERT_TRUE(result.exited);
    // A map that cannot be found gives status 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("qx2qx1: " + d.shownName + ": File not found.\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find('\x1B') == std::string::npos, d.onTerminal) << result.err;
}

// On a pipe the name is expected byte for byte, control characters included.
const Destination kDestinations[] = {
    {"Terminal", true, kEscapedName},
    {"Pipe", false, kHostileName},
};

INSTANTIATE_TEST_SUITE_P(Destinations, TerminalNamesTest, ::testing::ValuesIn(kDestinations),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(TerminalNamesTest, UsageErrorShowsTheArgumentEscapedOnATerminal) {
    // An unknown argument holding a clear-screen sequence makes a usage error with status 2, and
    // the message echoes the argument escaped.
    const ProcessResult result = runQx2qx1({"-o", "out", "a.map", "--b\x1B[2J"}, {.stderrOnTerminal = true});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "qx2qx1: The following argument was not expected: --b\\033[2J\nRun with --help for more "
              "information.\n");
}

TEST(TerminalNamesTest, CheckReportShowsTheNameEscapedOnATerminal) {
    ScratchDirectory folder;
    folder.write(kHostileName, ladderExample());

    const ProcessResult result =
        runQx2qx1({"--check", kHostileName}, {.workingDirectory = folder.path(), .stdoutOnTerminal = true});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    // The check report's first line is the map's name, escaped like the log.
    EXPECT_TRUE(result.out.starts_with(kEscapedName + "\n")) << result.out;
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << result.out;
}

}  // namespace
}  // namespace qx::testing
