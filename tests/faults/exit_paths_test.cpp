// qx2qx1 where the process meets the world: closed or full standard
// descriptors, a map named like the window's temporary file, an output
// directory that would be made for nothing, another user's rights, a real
// full disk, and file systems without unnamed files. In every case each
// message names its file, and nothing but the converted maps is left.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/captured_stderr.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "conversion/conversion_run.h"
#include "conversion/io_error.h"
#include "conversion/internal/posix_file_system.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "tests/faults/window_style_run.h"

namespace qx::testing {
namespace {

// A shell that runs the command after it with its standard descriptors changed.
std::vector<std::string> shellThat(const std::string& redirections) {
    return {"/bin/sh", "-c", "exec " + redirections + " \"$@\"", "sh"};
}

TEST(StandardDescriptors, ClosedInputAndOutputNeverBecomeAMap) {
    ScratchDirectory dir;
    const Bytes map = qx2Map(200'000, {100, 150'000});
    writeFile(dir / "many.map", map);

    const ProcessResult result =
        runQx2qx1({"-o", dir / "out", dir / "many.map"}, {.launcher = shellThat("0<&- 1>&-")});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"many.map"});
    EXPECT_EQ(readFile(dir / "out/many.map"), expectedConversion(map))
        << "the log went into the map, or the map into the log";
}

TEST(StandardDescriptors, AFullStandardOutputIsReportedAfterTheMapsAreSaved) {
    ScratchDirectory dir;
    const Bytes map = qx2Map(5000, {100});
    writeFile(dir / "a.map", map);
    writeFile(dir / "b.map", map);

    const ProcessResult result =
        runQx2qx1({"-o", dir / "out", dir / "a.map", dir / "b.map"}, {.launcher = shellThat(">/dev/full")});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "qx2qx1: standard output: Disk full.\n"
              "qx2qx1: the log is incomplete; 2 map(s) were converted and saved.\n");
    EXPECT_EQ(readFile(dir / "out/a.map"), expectedConversion(map));
    EXPECT_EQ(readFile(dir / "out/b.map"), expectedConversion(map));
}

// qx2qx1 has no file of that name: a map named like the window's temporary
// file is a map like any other.
TEST(MapNamedLikeTheTemporaryFile, IsNeitherDeletedNorLostByQx2qx1) {
    ScratchDirectory dir;
    const std::string named = dir / "out/" + conversion::kTempFileName;
    const Bytes cut = {0x00, 0x00, 0x00, 0x14, 0x02, 0x00, 0x00};  // ends inside a signature attempt
    makeDirectories(dir / "out");
    writeFile(named, cut);

    const ProcessResult failed = runQx2qx1({"-q", "-o", dir / "out", named});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "qx2qx1: " + named + ": Read beyond end of file.\n");
    EXPECT_EQ(readFile(named), cut) << "the map was removed or changed";
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{conversion::kTempFileName});

    const Bytes map = qx2Map(4000, {200});
    writeFile(named, map);
    writeFile(dir / "next.map", map);
    const ProcessResult done = runQx2qx1({"-q", "-o", dir / "out2", named, dir / "next.map"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(readFile(dir / "out2/" + conversion::kTempFileName), expectedConversion(map));
    EXPECT_EQ(readFile(dir / "out2/next.map"), expectedConversion(map));
    EXPECT_EQ(readFile(named), map);
}

TEST(OutputDirectory, IsNotMadeForARunThatWritesNothing) {
    ScratchDirectory dir;
    writeFile(dir / "old.map", {0, 0, 0, 19, 1, 2, 3});

    const ProcessResult missing = runQx2qx1({"-q", "-o", dir / "new/deep/out", dir / "missing.map"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "qx2qx1: " + (dir / "missing.map") + ": File not found.\n");
    const ProcessResult refused = runQx2qx1({"-q", "-o", dir / "new/deep/out", dir / "old.map"});
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"old.map"});
}

// Root may do what these rows need to refuse; they run as the user nobody.
bool canRunAsNobody() { return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0; }

const std::vector<std::string> kAsNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

TEST(OtherUsersRights, AnOutputDirectoryNobodyMayWriteIsNamedAndLeftAlone) {
    if (!canRunAsNobody())
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    ScratchDirectory dir;
    ::chmod(dir.path().c_str(), 0755);
    const Bytes map = qx2Map(3000, {100});
    writeFile(dir / "a.map", map);
    ::chmod((dir / "a.map").c_str(), 0644);
    makeDirectories(dir / "out");
    ::chmod((dir / "out").c_str(), 0755);
    writeFile(dir / "out/a.map", {'o', 'l', 'd'});

    const ProcessResult result = runQx2qx1({"-q", "-o", dir / "out", dir / "a.map"}, {.launcher = kAsNobody});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "qx2qx1: " + (dir / "out/a.map") + ": File access denied.\n");
    EXPECT_EQ(readFile(dir / "out/a.map"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"a.map"});
}

TEST(OtherUsersRights, AMapNobodyMayReadIsNamed) {
    if (!canRunAsNobody())
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    ScratchDirectory dir;
    ::chmod(dir.path().c_str(), 0777);
    writeFile(dir / "secret.map", qx2Map(3000));
    ::chmod((dir / "secret.map").c_str(), 0600);

    const ProcessResult result =
        runQx2qx1({"-q", "-o", dir / "out", dir / "secret.map"}, {.launcher = kAsNobody});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "qx2qx1: " + (dir / "secret.map") + ": File access denied.\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"secret.map"});
}

// A small tmpfs: a real full disk, and a real second file system.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        makeDirectories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(disk_.c_str(), MNT_DETACH);
    }

    ScratchDirectory dir_;
    std::string disk_ = dir_ / "disk";
    bool mounted_ = false;
};

TEST_F(SmallDisk, Qx2qx1OnAFullDiskNamesTheMapAndLeavesTheOldOne) {
    // Copied on the pass's own thread, and by the temporary file's copier thread.
    for (const std::size_t size : {3 * 1024 * 1024, 12 * 1024 * 1024}) {
        SCOPED_TRACE(size);
        const Bytes map = qx2Map(size, {100, 2'000'000});
        writeFile(dir_ / "big.map", map);
        const Bytes old = {'o', 'l', 'd', 19};
        writeFile(disk_ + "/big.map", old);

        const ProcessResult result = runQx2qx1({"-q", "-o", disk_, dir_ / "big.map"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "qx2qx1: " + disk_ + "/big.map: Disk full.\n");
        EXPECT_EQ(readFile(disk_ + "/big.map"), old);
        EXPECT_EQ(namesIn(disk_), std::vector<std::string>{"big.map"}) << "something was left on the disk";
        EXPECT_EQ(readFile(dir_ / "big.map"), map);
    }
}

// The window's temporary file lies in its working directory; a destination
// on another file system gets the map through a private staging file there.
TEST_F(SmallDisk, CrossDevicePlacementLeavesNothingButTheMap) {
    makeDirectories(dir_ / "work");
    const Bytes map = qx2Map(300'000, {100});
    writeFile(dir_ / "a.map", map);
    writeFile(disk_ + "/a.map", {'o', 'l', 'd'});

    const auto error = runWindowStyle({dir_ / "a.map"}, dir_ / "work", disk_);
    EXPECT_FALSE(error) << error->what();
    EXPECT_EQ(readFile(disk_ + "/a.map"), expectedConversion(map));
    EXPECT_EQ(namesIn(disk_), std::vector<std::string>{"a.map"});
    EXPECT_EQ(namesIn(dir_ / "work"), std::vector<std::string>{});
}

TEST_F(SmallDisk, CrossDevicePlacementOnAFullDiskKeepsTheOldMap) {
    makeDirectories(dir_ / "work");
    const Bytes map = qx2Map(3 * 1024 * 1024, {100});
    writeFile(dir_ / "a.map", map);
    writeFile(disk_ + "/a.map", {'o', 'l', 'd'});

    const auto error = runWindowStyle({dir_ / "a.map"}, dir_ / "work", disk_);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Disk full");
    EXPECT_EQ(error->path(), disk_ + "/a.map");
    EXPECT_EQ(readFile(disk_ + "/a.map"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(namesIn(disk_), std::vector<std::string>{"a.map"});
    EXPECT_EQ(namesIn(dir_ / "work"), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::testing
