// qx2qx1 on the file systems of the sticks maps travel on: exFAT and FAT
// images mounted through FUSE, where names differing only in case are one
// file and inode numbers change from one look-up to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include <unistd.h>

#include "tests/support/fuse_mount.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

class StickTest : public ::testing::TestWithParam<FuseImage> {
protected:
    void SetUp() override {
        if (const std::string missing = FuseMount::missing(GetParam()); !missing.empty())
            GTEST_SKIP() << missing;
        stick_.emplace(GetParam());
    }

    const FuseMount& stick() const { return *stick_; }

    ScratchDirectory elsewhere;

private:
    std::optional<FuseMount> stick_;
};

// What every test below stands on: a name in another case finds the same
// file.
TEST_P(StickTest, NamesInAnotherCaseAreOneFile) {
    writeFile(stick() / "A.map", plainQx2Map());
    EXPECT_EQ(readFile(stick() / "a.map"), plainQx2Map());
    EXPECT_EQ(namesIn(stick().path()), std::vector<std::string>{"A.map"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, StickTest, ::testing::Values(FuseImage::exfat, FuseImage::fat),
                         [](const auto& info) { return std::string(fileSystemName(info.param)); });

// The user's QX2 map S/dst/A.map on the stick, and maps elsewhere whose
// names differ from it in case alone: d1/A.map holds the ladder example,
// p/a.map and d2/a.map a plain QX2 map.
struct StickRun {
    const char* label;
    std::map<std::string, Bytes> before;  // more files, on the stick or not
    std::vector<std::string> arguments;   // "S/" is the stick
    int status;
    std::map<std::string, Bytes> files;  // what these hold afterwards
    std::size_t namesInDestination;      // in S/dst (S/out where the run writes there)
};

void PrintTo(const StickRun& c, std::ostream* os) { *os << c.label; }

class StickRunTest : public ::testing::TestWithParam<std::tuple<FuseImage, StickRun>> {
protected:
    void SetUp() override {
        const FuseImage image = std::get<0>(GetParam());
        if (const std::string missing = FuseMount::missing(image); !missing.empty())
            GTEST_SKIP() << missing;
        stick_.emplace(image);
        ASSERT_EQ(::symlink(stick_->path().c_str(), (folder / "S").c_str()), 0);
        makeDirectories(folder / "S/dst");
        writeFile(folder / "S/dst/A.map", ladderExample());
        folder.write("d1/A.map", ladderExample());
        folder.write("d2/a.map", plainQx2Map());
        folder.write("p/a.map", plainQx2Map());
        for (const auto& [file, bytes] : std::get<1>(GetParam()).before)
            writeFile(folder / file, bytes);
    }

    ScratchDirectory folder;
    std::optional<FuseMount> stick_;
};

TEST_P(StickRunTest, KeepsOneOutputPerNameAsTheStickNamesFiles) {
    const StickRun& c = std::get<1>(GetParam());

    const ProcessResult result = runQx2qx1(c.arguments, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    for (const auto& [file, bytes] : c.files)
        EXPECT_EQ(readFile(folder / file), bytes) << file;
    const bool intoOut = std::find(c.arguments.begin(), c.arguments.end(), "S/out") != c.arguments.end();
    EXPECT_EQ(namesIn(folder / (intoOut ? "S/out" : "S/dst")).size(), c.namesInDestination) << result.out;
}

const std::vector<StickRun> kStickRuns = {
    {"InPlaceBeforeItsNameInAnotherCase",
     {},
     {"-q", "-o", "S/dst", "S/dst/A.map", "p/a.map"},
     1,
     {{"S/dst/A.map", ladderExampleConverted()}, {"p/a.map", plainQx2Map()}},
     1},
    {"ItsNameInAnotherCaseBeforeInPlace",
     {},
     {"-q", "-o", "S/dst", "p/a.map", "S/dst/A.map"},
     1,
     {{"S/dst/A.map", ladderExampleConverted()}, {"p/a.map", plainQx2Map()}},
     1},
    {"KeepingGoing",
     {},
     {"-q", "-k", "-o", "S/dst", "S/dst/A.map", "p/a.map"},
     1,
     {{"S/dst/A.map", ladderExampleConverted()}},
     1},
    // The map is named through its folder spelt in another case.
    {"FolderInAnotherCase",
     {},
     {"-q", "-o", "S/dst", "p/a.map", "S/DST/A.map"},
     1,
     {{"S/dst/A.map", ladderExampleConverted()}},
     1},
    {"TwoFoldersOntoTheStick",
     {},
     {"-q", "-o", "S/out", "d1/A.map", "d2/a.map"},
     1,
     {{"S/out/a.map", ladderExampleConverted()}, {"d2/a.map", plainQx2Map()}},
     1},
    // What a stick must still let through: one map named twice, and a map
    // that replaces an older file of its name in another case.
    {"OneMapNamedTwice",
     {},
     {"-q", "-o", "S/out", "d1/A.map", "d1/A.map"},
     0,
     {{"S/out/A.map", ladderExampleConverted()}},
     1},
    {"ReplacesAnOlderFileOfItsName",
     {},
     {"-q", "-o", "S/dst", "p/a.map"},
     0,
     {{"S/dst/A.map", plainQx2MapConverted()}},
     1},
    // The backup takes the number after the one its name has in any case.
    {"NumberedBackupAfterOneInAnotherCase",
     {{"S/dst/A.map.~1~", Bytes{'o', 'l', 'd'}}},
     {"-q", "--backup=numbered", "-o", "S/dst", "p/a.map"},
     0,
     {{"S/dst/a.map", plainQx2MapConverted()},
      {"S/dst/A.map.~1~", Bytes{'o', 'l', 'd'}},
      {"S/dst/a.map.~2~", ladderExample()}},
     3},
    {"ExistingBackupAfterOneInAnotherCase",
     {{"S/dst/A.map.~1~", Bytes{'o', 'l', 'd'}}},
     {"-q", "--backup=existing", "-o", "S/dst", "p/a.map"},
     0,
     {{"S/dst/A.map.~1~", Bytes{'o', 'l', 'd'}}, {"S/dst/a.map.~2~", ladderExample()}},
     3},
};

INSTANTIATE_TEST_SUITE_P(Runs, StickRunTest,
                         ::testing::Combine(::testing::Values(FuseImage::exfat),
                                            ::testing::ValuesIn(kStickRuns)),
                         [](const auto& info) {
                             return std::string(fileSystemName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace qx::testing
