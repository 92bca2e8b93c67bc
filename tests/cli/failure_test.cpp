// Errors that end a run: message on standard error, exit status 1, earlier outputs kept.
#include <gtest/gtest.h>

#include <optional>

#include "child_process.h"
#include "maps.h"
#include "scratch_folder.h"

namespace qx::cli_test {
namespace {

struct FailingMap {
    const char* name;
    std::optional<Bytes> content;  // none: the file does not exist
    const char* error;             // what standard error says
    const char* lastLogLine;       // the log stops right after this line
};

void PrintTo(const FailingMap& c, std::ostream* os) { *os << c.name; }

class RunEndingErrorTest : public ::testing::TestWithParam<FailingMap> {
protected:
    ScratchFolder folder;
};

TEST_P(RunEndingErrorTest, EndsTheRunKeepingEarlierOutputsAndLeavingNoTemporaryFile) {
    const FailingMap& c = GetParam();
    folder.write("first.map", ladderExample());
    folder.write("last.map", plainQx2Map());
    if (c.content)
        folder.write(c.name, *c.content);

    const ChildResult result = runQx2qx1({"-o", "out", "first.map", c.name, "last.map"},
                                         {.workingDirectory = folder.root().string()});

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
    std::set<std::string> expected{"first.map", "last.map", "out/", "out/first.map"};
    if (c.content)
        expected.insert(c.name);
    EXPECT_EQ(folder.tree(), expected) << "nothing else written, no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(
    FailingMaps, RunEndingErrorTest,
    ::testing::Values(
        FailingMap{"missing.map", std::nullopt, "File not found.",
                   "File opened to conversion: \"missing.map\""},
        FailingMap{"empty.map", Bytes{}, "Value must be between 1 and 2147483647.",
                   "File opened to conversion: \"empty.map\""},
        FailingMap{"short.map", Bytes{0x00, 0x00, 0x14}, "Read beyond end of file.",
                   "File opened to conversion: \"short.map\""},
        // The pass fails after it created the temporary file in the output directory.
        FailingMap{"cut.map", Bytes{0x00, 0x00, 0x00, 0x14, 0x02}, "Read beyond end of file.",
                   "Searching for ladders..."}),
    [](const auto& info) {
        std::string name = info.param.name;
        return name.substr(0, name.find('.'));
    });

// The directory is made only when the first map is about to be written, so
// the run gets that far and then names the directory it could not make.
TEST(OutputDirectoryTest, ThatCannotBeCreatedEndsTheRunAtTheFirstMapToWrite) {
    ScratchFolder folder;
    folder.write("example.map", ladderExample());
    folder.write("blocker", Bytes{0x01});

    const ChildResult result = runQx2qx1({"-o", "blocker/out", "example.map"},
                                         {.workingDirectory = folder.root().string()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "Starting conversion file(s).\n\nFile opened to conversion: \"example.map\"\n"
              "Map bit before conversion: 20\nMap format: QX2.\n");
    // "blocker" is a file: ENOTDIR, on Windows ERROR_DIRECTORY.
#ifdef _WIN32
    EXPECT_EQ(result.err, "qx2qx1: blocker/out: I/O error 267.\n");
#else
    EXPECT_EQ(result.err, "qx2qx1: blocker/out: I/O error 20.\n");
#endif
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"blocker", "example.map"}));
}

}  // namespace
}  // namespace qx::cli_test
