// The progress line: drawn on standard error only when it is a terminal.
#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

TEST(ProgressLineTest, OnATerminalShowsEachFileAndIsClearedAtTheEnd) {
    ScratchDirectory folder;
    folder.write("a.map", ladderExample());
    folder.write("b.map", plainQx2Map());

    const ProcessResult result = runQx2qx1({"-o", "out", "a.map", "b.map"},
                                           {.workingDirectory = folder.path(), .stderrOnTerminal = true});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("\rfile 1 of 2: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\rfile 2 of 2: "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), std::string::npos) << "the line is redrawn in place";
    // Cleared: the last thing written blanks the line and returns to its start.
    ASSERT_TRUE(result.err.ends_with("\r")) << result.err;
    const std::size_t lastDraw = result.err.find_last_of('\r', result.err.size() - 2);
    ASSERT_NE(lastDraw, std::string::npos);
    const std::string blank = result.err.substr(lastDraw + 1, result.err.size() - lastDraw - 2);
    EXPECT_FALSE(blank.empty());
    EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos) << result.err;
    // The log itself is the same as without a terminal.
    EXPECT_TRUE(result.out.ends_with("File saved to: out/b.map\n\n\n" + doneRule() + "\n")) << result.out;
}

}  // namespace
}  // namespace qx::testing
