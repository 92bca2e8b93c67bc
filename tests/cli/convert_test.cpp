// Converting maps with `qx2qx1 -o DIR FILE...`: log, files written, nothing left behind.
#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// Each test runs qx2qx1 in its own fresh scratch folder.
class ConvertTest : public ::testing::Test {
protected:
    // Relative paths in the arguments resolve inside folder.
    ProcessResult run(const std::vector<std::string>& arguments) {
        return runQx2qx1(arguments, {.workingDirectory = folder.path()});
    }

    ScratchDirectory folder;
};

TEST_F(ConvertTest, LadderExampleLosesItsDropFieldAndLogsTheWholeRun) {
    folder.write("maps/example.map", ladderExample());

    const ProcessResult result = run({"-o", "out", "maps/example.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The whole log is compared: the opening line and a blank line, the map's block, then a blank
    // line and the closing rule.
    EXPECT_EQ(result.out,
              textOf(joined({{"Starting conversion file(s).", ""},
                             ladderExampleBlock("example.map", "out" + kOutputSeparator + "example.map"),
                             {"", doneRule()}})));

    const Bytes output = folder.read("out/example.map");
    // The size is checked before the bytes, so a wrong length is reported on its own.
    EXPECT_EQ(output.size(), 52u);
    EXPECT_EQ(output, ladderExampleConverted());
    EXPECT_EQ(folder.read("maps/example.map"), ladderExample()) << "the source must stay as it was";
    // Directories are listed with a trailing slash, and the exact set shows that no temporary file
    // was left behind.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"maps/", "maps/example.map", "out/", "out/example.map"}));
}

TEST_F(ConvertTest, Qx1MapIsRefusedAndNothingIsWritten) {
    folder.write("old.map", qx1Map());

    const ProcessResult result = run({"--output-dir", "out", "old.map"});

    // A refused QX1 map is no failure, so the exit status stays 0.
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              textOf({
                  "Starting conversion file(s).",
                  "",
                  "File opened to conversion: \"old.map\"",
                  "Map bit before conversion: 19",
                  "Map format: QX1.",
                  "The map \"old.map\" is already in QX1 mapper format! Conversion is not possible, "
                  "it could damage the map!",
                  "Chose another map for conversion..",
                  "",
                  "",
                  doneRule(),
              }));
    // Nothing to write, so the output directory is not made either.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"old.map"}));
}

TEST_F(ConvertTest, SeveralFilesGoIntoANewNestedDirectoryInQueueOrder) {
    folder.write("a/example.map", ladderExample());
    folder.write("b/old.map", qx1Map());
    folder.write("b/plain.map", plainQx2Map());
    // An absolute destination three levels deep that does not yet exist, so the directories are
    // made with all their parents and the log shows the absolute path.
    const std::string dest = folder / "new/deeper/out";

    const ProcessResult result = run({"-o", dest, "a/example.map", "b/old.map", "b/plain.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The blocks follow the order of the arguments, with the refused QX1 map between the two
    // conversions.
    EXPECT_EQ(
        result.out,
        textOf(joined({
            {"Starting conversion file(s).", ""},
            ladderExampleBlock("example.map", dest + kOutputSeparator + "example.map"),
            {"File opened to conversion: \"old.map\"", "Map bit before conversion: 19", "Map format: QX1.",
             "The map \"old.map\" is already in QX1 mapper format! Conversion is not possible, "
             "it could damage the map!",
             "Chose another map for conversion..", "", "File opened to conversion: \"plain.map\"",
             "Map bit before conversion: 20", "Map format: QX2.", "Map bit changed to QX1 format: 19",
             "Searching for ladders...", "Map converted to QX1 format successfully.",
             "File saved to: " + dest + kOutputSeparator + "plain.map", "", "", doneRule()},
        })));
    EXPECT_EQ(folder.read("new/deeper/out/example.map"), ladderExampleConverted());
    EXPECT_EQ(folder.read("new/deeper/out/plain.map"), plainQx2MapConverted());
    // The refused map gets no output, so the output folder holds only the two converted maps.
    EXPECT_EQ(
        folder.tree(),
        (std::set<std::string>{"a/", "a/example.map", "b/", "b/old.map", "b/plain.map", "new/", "new/deeper/",
                               "new/deeper/out/", "new/deeper/out/example.map", "new/deeper/out/plain.map"}));
}

TEST_F(ConvertTest, ConvertingIntoTheSourceDirectoryReplacesTheSource) {
    folder.write("maps/example.map", ladderExample());

    // Queued twice: the second time the replaced map is already QX1 and refused.
    const ProcessResult result = run({"-o", "maps", "maps/example.map", "maps/example.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The second pass reads map bit 19 and QX1 format, which shows that the first pass replaced
    // the file before the second one read it.
    EXPECT_NE(result.out.find("Map bit before conversion: 19\nMap format: QX1.\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(folder.read("maps/example.map"), ladderExampleConverted());
    // No second file and no temporary file are left in the source folder.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"maps/", "maps/example.map"}));
}

TEST_F(ConvertTest, QuietPrintsNothingButStillConverts) {
    folder.write("example.map", ladderExample());

    const ProcessResult result = run({"-q", "-o", "out", "example.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    // Quiet mode silences the log on standard output, yet the file below is still written.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folder.read("out/example.map"), ladderExampleConverted());
}

TEST_F(ConvertTest, QuietStillReportsAnError) {
    const ProcessResult result = run({"--quiet", "-o", "out", "missing.map"});

    ASSERT_TRUE(result.exited);
    // A missing map fails the run with status 1, and its error still goes to standard error under
    // --quiet.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "qx2qx1: missing.map: File not found.\n");
}

}  // namespace
}  // namespace qx::testing
