// qx2qx1 on the file systems of the sticks maps travel on: exFAT and FAT
// images mounted through FUSE, where names differing only in case are one
// file and inode numbers change from one look-up to the next.
#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace qx::testing
