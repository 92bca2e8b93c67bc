// qx2qx1 placing maps on the sticks maps travel on, FAT and exFAT images
// mounted through FUSE: no Unix modes there (fusefat answers a change of
// mode with ENOSYS), no links on FAT, and times that need not show a write
// (fusefat keeps neither the modification nor the change time of one). A
// conversion works there as cp does, and a map rewritten while it is
// converted is still never placed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "tests/faults/captured_stderr.h"
#include "tests/support/changing_file_system.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

std::string imageName(const ::testing::TestParamInfo<FuseImage>& info) {
    return std::string(fileSystemName(info.param));
}

// "S/" is the stick, anything else lies in a folder on the usual disk.
struct StickPlacing {
    const char* label;
    std::map<std::string, Bytes> before;
    mode_t sourceMode;  // of the map "m/a.map", when it is there
    std::vector<std::string> arguments;
    std::map<std::string, Bytes> after;  // every name on the stick afterwards
};

void PrintTo(const StickPlacing& c, std::ostream* os) { *os << c.label; }

const Bytes kOlderBackup = {'o', 'l', 'd', 20};

const std::vector<StickPlacing> kPlacings = {
    {"NewMap",
     {{"m/a.map", ladderExample()}},
     0644,
     {"-q", "-o", "S", "m/a.map"},
     {{"a.map", ladderExampleConverted()}}},
    {"NewMapOfAReadOnlyMap",
     {{"m/a.map", ladderExample()}},
     0444,
     {"-q", "-o", "S", "m/a.map"},
     {{"a.map", ladderExampleConverted()}}},
    {"OverAnOlderMap",
     {{"m/a.map", ladderExample()}, {"S/a.map", plainQx2Map()}},
     0644,
     {"-q", "-o", "S", "m/a.map"},
     {{"a.map", ladderExampleConverted()}}},
    {"InPlace",
     {{"S/a.map", ladderExample()}},
     0644,
     {"-q", "-o", "S", "S/a.map"},
     {{"a.map", ladderExampleConverted()}}},
    {"InPlaceWithABackup",
     {{"S/a.map", ladderExample()}},
     0644,
     {"-q", "--backup=simple", "-o", "S", "S/a.map"},
     {{"a.map", ladderExampleConverted()}, {"a.map~", ladderExample()}}},
    {"InPlaceOverAnOlderBackup",
     {{"S/a.map", ladderExample()}, {"S/a.map~", kOlderBackup}},
     0644,
     {"-q", "--backup=simple", "-o", "S", "S/a.map"},
     {{"a.map", ladderExampleConverted()}, {"a.map~", ladderExample()}}},
};

class StickPlacingTest : public ::testing::TestWithParam<std::tuple<FuseImage, StickPlacing>> {};

TEST_P(StickPlacingTest, ConvertsAsCpCopiesAndLeavesNothingElse) {
    const auto& [image, c] = GetParam();
    if (const std::string missing = FuseMount::missing(image); !missing.empty())
        GTEST_SKIP() << missing;
    const FuseMount stick(image);
    ScratchDirectory folder;
    ASSERT_EQ(::symlink(stick.path().c_str(), (folder / "S").c_str()), 0);
    for (const auto& [file, bytes] : c.before) {
        folder.write(file, bytes);
        if (file == "m/a.map") {
            ASSERT_EQ(::chmod((folder / file).c_str(), c.sourceMode), 0);
        }
    }

    const ProcessResult result = runQx2qx1(c.arguments, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::map<std::string, Bytes> found;
    for (const std::string& name : namesIn(stick.path()))
        found[name] = readFile(stick / name);
    EXPECT_EQ(found, c.after);
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickPlacingTest,
                         ::testing::Combine(::testing::Values(FuseImage::fat, FuseImage::exfat),
                                            ::testing::ValuesIn(kPlacings)),
                         [](const auto& info) {
                             return std::string(fileSystemName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).label;
                         });

// Rewritten in place, of the same length, half-way through its pass: on
// FAT through fusefat no time of the file shows it.
class ChangedOnAStick : public ::testing::TestWithParam<FuseImage> {};

TEST_P(ChangedOnAStick, IsNeverPlaced) {
    if (const std::string missing = FuseMount::missing(GetParam()); !missing.empty())
        GTEST_SKIP() << missing;
    const FuseMount stick(GetParam());
    const Bytes map = qx2Map(1024 * 1024, {1000, 900'000});
    const std::string path = stick / "a.map";
    writeFile(path, map);
    ScratchDirectory out;
    ChangingFileSystem fs(path, 512 * 1024, [&] {
        const Bytes other = qx2Map(map.size(), {2000});
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ::close(fd);
    });
    cli::Invocation invocation;
    invocation.outputDirectory = out.path();
    invocation.files = {path};
    invocation.quiet = true;

    CapturedStderr err;
    EXPECT_EQ(cli::runConvertCommand(invocation, fs), 1);

    EXPECT_TRUE(fs.changed());
    EXPECT_NE(err.finish().find("changed while it was converted; it was not saved."), std::string::npos);
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sticks, ChangedOnAStick, ::testing::Values(FuseImage::fat, FuseImage::exfat),
                         imageName);

}  // namespace
}  // namespace qx::testing
