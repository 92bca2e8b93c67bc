// qx2qx1.exe as a Windows command: cmd.exe hands it "maps\*.map" as typed,
// and /? asks for the help.
#include <gtest/gtest.h>

#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// A plain QX2 map and a ladder map sit under "maps" beside a text file and a ".mapx" file, so the
// one pattern must pick out exactly the two ".map" files and convert each to its own expected
// output.
TEST(WindowsCommandTest, ExpandsAWildcardIntoTheMatchingMapsInNameOrder) {
    ScratchDirectory folder;
    folder.write("maps\\b.map", plainQx2Map());
    folder.write("maps\\A.map", ladderExample());
    folder.write("maps\\notes.txt", plainQx2Map());
    folder.write("maps\\c.mapx", plainQx2Map());

    // The pattern goes to the program as one argument, not expanded by a shell, so it is the
    // program's own expansion under test, run from inside the scratch folder.
    const ProcessResult result = runQx2qx1({"-o", "out", "maps\\*.map"}, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    // Each map's "opened" line is found in the output; the first must come before the second, so
    // A.map is converted before b.map.
    const std::size_t first = result.out.find("File opened to conversion: \"A.map\"");
    const std::size_t second = result.out.find("File opened to conversion: \"b.map\"");
    ASSERT_NE(first, std::string::npos) << result.out;
    ASSERT_NE(second, std::string::npos) << result.out;
    EXPECT_LT(first, second);
    EXPECT_EQ(folder.read("out\\A.map"), ladderExampleConverted());
    EXPECT_EQ(folder.read("out\\b.map"), plainQx2MapConverted());
    // Windows' own matching can find "c.mapx" through its short name; the program's expansion must
    // not.
    EXPECT_FALSE(folder.exists("out\\c.mapx"));
    EXPECT_FALSE(folder.exists("out\\notes.txt"));
}

TEST(WindowsCommandTest, APatternThatMatchesNothingIsAnErrorThatNamesIt) {
    ScratchDirectory folder;
    folder.write("maps\\a.map", ladderExample());

    // A file that exists comes before the pattern that matches nothing, so the run must stop
    // before converting even that one.
    const ProcessResult result =
        runQx2qx1({"-o", "out", "maps\\a.map", "maps\\*.sav"}, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "qx2qx1: maps\\*.sav: no file matches this pattern.\n");
    // Nothing is printed and no "out" folder is made: every pattern is expanded before any work
    // starts.
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(folder.exists("out"));
}

TEST(WindowsCommandTest, SlashQuestionMarkShowsTheHelp) {
    const ProcessResult help = runQx2qx1({"--help"});
    const ProcessResult asked = runQx2qx1({"/?"});

    ASSERT_TRUE(asked.exited);
    EXPECT_EQ(asked.status, 0) << asked.err;
    // "/?" must give exactly the same text as "--help", which has an "Exit status" section.
    EXPECT_EQ(asked.out, help.out);
    EXPECT_NE(asked.out.find("Exit status"), std::string::npos) << asked.out;
}

}  // namespace
}  // namespace qx::testing
