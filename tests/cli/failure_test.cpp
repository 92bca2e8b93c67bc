// A map that fails: without --keep-going the error ends the run (message on
// standard error, exit status 1, earlier outputs kept); with it, only that map
// is given up.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

#ifdef _WIN32
#include "conversion/internal/windows_errors.h"
#endif

namespace qx::testing {
namespace {

// What the system says when a file stands where a directory is to be made:
// ENOTDIR, on Windows ERROR_DIRECTORY, with the system's description.
#ifdef _WIN32
// ERROR_DIRECTORY, described as the system at hand words it (Wine's words are not Windows').
const std::string kNotADirectory = [] {
    std::string description = qx::conversion::windows::windowsErrorDescription(267);
    while (!description.empty() && description.back() == '.')
        description.pop_back();
    return "I/O error 267 (" + description + ")";
}();
#else
const std::string kNotADirectory = "I/O error 20 (Not a directory)";
#endif

struct FailingMap {
    const char* name;
    std::optional<Bytes> content;  // none: the file does not exist
    const char* error;             // what standard error says
    const char* lastLogLine;       // the map's log stops right after this line
    bool directory = false;        // a directory of that name stands there
};

void PrintTo(const FailingMap& c, std::ostream* os) { *os << c.name; }

class FailingMapTest : public ::testing::TestWithParam<FailingMap> {
protected:
    // Writes the maps around the failing one and returns what the folder then holds.
    std::set<std::string> writeQueue() {
        const FailingMap& c = GetParam();
        folder.write("first.map", ladderExample());
        folder.write("old.map", qx1Map());
        folder.write("last.map", plainQx2Map());
        if (c.content)
            folder.write(c.name, *c.content);
        if (c.directory)
            makeDirectories(folder / c.name);
        return folder.tree();
    }

    ScratchDirectory folder;
};

TEST_P(FailingMapTest, EndsTheRunKeepingEarlierOutputsAndLeavingNoTemporaryFile) {
    const FailingMap& c = GetParam();
    std::set<std::string> expected = writeQueue();

    const ProcessResult result =
        runQx2qx1({"-o", "out", "first.map", c.name, "last.map"}, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("qx2qx1: ") + c.name + ": " + c.error + "\n");
    // The log holds the first map's lines and stops inside the failing one: no closing lines.
    EXPECT_NE(result.out.find("File saved to: out" + kOutputSeparator + "first.map\n\n"), std::string::npos)
        << result.out;
    const std::string tail = std::string("File opened to conversion: \"") + c.name + "\"\n";
    const std::size_t failingEntry = result.out.find(tail);
    ASSERT_NE(failingEntry, std::string::npos) << result.out;
    const std::string ending = std::string(c.lastLogLine) + "\n";
    EXPECT_TRUE(result.out.ends_with(ending)) << result.out;
    EXPECT_EQ(result.out.find("last.map"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("DONE"), std::string::npos) << result.out;

    EXPECT_EQ(folder.read("out/first.map"), ladderExampleConverted());
    expected.insert({"out/", "out/first.map"});
    EXPECT_EQ(folder.tree(), expected) << "nothing else written, no temporary file left behind";
}

TEST_P(FailingMapTest, WithKeepGoingIsGivenUpAndTheMapsOnEitherSideAreConverted) {
    const FailingMap& c = GetParam();
    std::set<std::string> expected = writeQueue();

    const ProcessResult result =
        runQx2qx1({"--keep-going", "-o", "out", "first.map", c.name, "old.map", "last.map"},
                  {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("qx2qx1: ") + c.name + ": " + c.error +
                              "\nqx2qx1: 2 map(s) converted, 1 refused, 1 failed.\n");
    // The failing map's block breaks off and ends with an empty line; the run goes on.
    const std::string brokenOff = std::string(c.lastLogLine) + "\n\nFile opened to conversion: \"old.map\"\n";
    EXPECT_NE(result.out.find(brokenOff), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("File saved to: out" + kOutputSeparator + "last.map\n"), std::string::npos)
        << result.out;
    EXPECT_TRUE(result.out.ends_with(textOf({"", doneRule()}))) << result.out;

    EXPECT_EQ(folder.read("out/first.map"), ladderExampleConverted());
    EXPECT_EQ(folder.read("out/last.map"), plainQx2MapConverted());
    expected.insert({"out/", "out/first.map", "out/last.map"});
    EXPECT_EQ(folder.tree(), expected) << "nothing written for the failing map, no temporary file left";
}

const FailingMap kFailingMaps[] = {
    {"missing.map", std::nullopt, "File not found.", "File opened to conversion: \"missing.map\""},
    {"empty.map", Bytes{}, "The map is empty: it has no map bit.",
     "File opened to conversion: \"empty.map\""},
    {"short.map", Bytes{0x00, 0x00, 0x14}, "Read beyond end of file.",
     "File opened to conversion: \"short.map\""},
    // The pass fails after it created the temporary file in the output directory.
    {"cut.map", Bytes{0x00, 0x00, 0x00, 0x14, 0x02}, "Read beyond end of file.", "Searching for ladders..."},
#ifndef _WIN32
    {"folder.map", std::nullopt, "Not a map file: a directory.", "File opened to conversion: \"folder.map\"",
     true},
#endif
};

INSTANTIATE_TEST_SUITE_P(FailingMaps, FailingMapTest, ::testing::ValuesIn(kFailingMaps),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// The directory is made only when the first map is about to be written, so
// the run gets that far and then names the directory it could not make.
TEST(OutputDirectoryTest, ThatCannotBeCreatedEndsTheRunAtTheFirstMapToWrite) {
    ScratchDirectory folder;
    folder.write("example.map", ladderExample());
    folder.write("blocker", Bytes{0x01});

    const ProcessResult result =
        runQx2qx1({"-o", "blocker/out", "example.map"}, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "Starting conversion file(s).\n\nFile opened to conversion: \"example.map\"\n"
              "Map bit before conversion: 20\nMap format: QX2.\n");
    EXPECT_EQ(result.err, "qx2qx1: blocker/out: " + kNotADirectory + "\n");
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"blocker", "example.map"}));
}

// Each map to be written tries to make the directory anew and fails on it;
// the lines name the map before the directory. A QX1 map needs no directory.
TEST(OutputDirectoryTest, ThatCannotBeCreatedFailsEveryMapToWriteWithKeepGoing) {
    ScratchDirectory folder;
    folder.write("a.map", ladderExample());
    folder.write("old.map", qx1Map());
    folder.write("b.map", plainQx2Map());
    folder.write("blocker", Bytes{0x01});

    const ProcessResult result = runQx2qx1({"--keep-going", "-o", "blocker/out", "a.map", "old.map", "b.map"},
                                           {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "qx2qx1: a.map: blocker/out: " + kNotADirectory + "\nqx2qx1: b.map: blocker/out: " +
                              kNotADirectory + "\nqx2qx1: 0 map(s) converted, 1 refused, 2 failed.\n");
    EXPECT_TRUE(result.out.ends_with(textOf({"", doneRule()}))) << result.out;
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"a.map", "b.map", "blocker", "old.map"}));
}

}  // namespace
}  // namespace qx::testing
