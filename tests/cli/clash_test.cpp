// Two maps of one file name in one run of `qx2qx1`: only one output per name,
// the other map is refused, and the exit status tells a script so.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// maps/x.map and d1/a.map hold the ladder example, extra/x.map and d2/a.map
// a plain QX2 map: their conversions differ.
struct ClashRun {
    // Names each instance, through PrintTo and the suite's name generator.
    const char* label;
    std::vector<std::string> arguments;
    int status;
    // The whole expected standard error: the refusal count and, with -k, the tally.
    std::string err;
    // Only the lines of standard output that contain " is not saved: " are compared.
    std::vector<std::string> refusedLines;  // the log's reason, in order
    // Only the files listed here are checked; any others in the folder are not.
    std::map<std::string, Bytes> files;     // what these files hold afterwards
};

void PrintTo(const ClashRun& c, std::ostream* os) { *os << c.label; }

// The standard error of a run in which one map is refused.
const std::string kNotSaved =
    "qx2qx1: 1 map(s) not saved: their output would have replaced another map of the run.\n";

// Joins with kOutputSeparator, the separator the program uses when it logs output paths.
std::string sep(const std::string& directory, const std::string& name) {
    return directory + kOutputSeparator + name;
}

class ClashTest : public ::testing::TestWithParam<ClashRun> {
protected:
    // Each parameter gets a fresh folder.
    ScratchDirectory folder;
};

TEST_P(ClashTest, RefusesTheMapWhoseOutputIsTaken) {
    const ClashRun& c = GetParam();
    // All four maps are written for every case, whichever of them the arguments name.
    folder.write("maps/x.map", ladderExample());
    folder.write("extra/x.map", plainQx2Map());
    folder.write("d1/a.map", ladderExample());
    folder.write("d2/a.map", plainQx2Map());

    // Relative arguments resolve inside the scratch folder.
    const ProcessResult result = runQx2qx1(c.arguments, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    std::vector<std::string> reasons;
    for (const auto& line : linesOf(result.out))
        if (line.find(" is not saved: ") != std::string::npos)
            reasons.push_back(line);
    EXPECT_EQ(reasons, c.refusedLines);
    for (const auto& [file, bytes] : c.files)
        EXPECT_EQ(folder.read(file), bytes) << file;
}

// In InPlaceFirst, maps/x.map is replaced by its conversion, so extra/x.map, whose output would
// also be maps/x.map, is refused. In InPlaceSecond, extra/x.map comes first, and its output is a
// map still queued, so it is refused before maps/x.map is converted in place. KeepingGoing adds
// the tally to standard error. Naming the same path twice is no clash and exits 0. In place, the
// second pass finds QX1 data and is refused without failing.
INSTANTIATE_TEST_SUITE_P(
    Runs, ClashTest,
    ::testing::Values(ClashRun{"InPlaceFirst",
                               {"-o", "maps", "maps/x.map", "extra/x.map"},
                               1,
                               kNotSaved,
                               {"The map \"x.map\" is not saved: " + sep("maps", "x.map") +
                                " already holds the conversion of another map of this run!"},
                               {{"maps/x.map", ladderExampleConverted()}, {"extra/x.map", plainQx2Map()}}},
                      ClashRun{"InPlaceSecond",
                               {"-o", "maps", "extra/x.map", "maps/x.map"},
                               1,
                               kNotSaved,
                               {"The map \"x.map\" is not saved: " + sep("maps", "x.map") +
                                " is another map still to be converted in this run!"},
                               {{"maps/x.map", ladderExampleConverted()}, {"extra/x.map", plainQx2Map()}}},
                      ClashRun{"TwoFoldersIntoAThird",
                               {"-o", "out", "d1/a.map", "d2/a.map"},
                               1,
                               kNotSaved,
                               {"The map \"a.map\" is not saved: " + sep("out", "a.map") +
                                " already holds the conversion of another map of this run!"},
                               {{"out/a.map", ladderExampleConverted()}, {"d2/a.map", plainQx2Map()}}},
                      // Going on past failures, the tally counts the map as refused.
                      ClashRun{"KeepingGoing",
                               {"-k", "-o", "out", "d1/a.map", "d2/a.map"},
                               1,
                               kNotSaved + "qx2qx1: 1 map(s) converted, 1 refused, 0 failed.\n",
                               {"The map \"a.map\" is not saved: " + sep("out", "a.map") +
                                " already holds the conversion of another map of this run!"},
                               {{"out/a.map", ladderExampleConverted()}}},
                      ClashRun{"SamePathTwice",
                               {"-o", "out", "maps/x.map", "maps/x.map"},
                               0,
                               "",
                               {},
                               {{"out/x.map", ladderExampleConverted()}}},
                      // The second time the map is in QX1 format: a refusal that is no failure.
                      ClashRun{"SamePathTwiceInPlace",
                               {"-o", "maps", "maps/x.map", "maps/x.map"},
                               0,
                               "",
                               {},
                               {{"maps/x.map", ladderExampleConverted()}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx::testing
