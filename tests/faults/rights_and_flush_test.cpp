// A converted map keeps who may read it: the rights of the map it replaces
// (owner and group too, where the process may set them), or the source's
// permission bits under the umask when it replaces nothing. And a map that
// replaces another reaches the disk before it takes the other's place.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "tests/faults/window_style_run.h"

namespace qx::testing {
namespace {

constexpr uid_t kNobody = 65534;

struct Rights {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

Rights rightsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_mode & 07777, st.st_uid, st.st_gid};
}

void setRights(const std::string& path, mode_t mode, std::optional<uid_t> owner) {
    if (owner) {
        ASSERT_EQ(::chown(path.c_str(), *owner, *owner), 0) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

enum class Place { NewFile, OverAnOlderOutput, InPlace };

struct RightsRow {
    const char* name;
    Place place;
    conversion::TemporaryKind temporary;
    mode_t sourceMode;
    mode_t olderMode;  // of the file replaced (the source itself in place)
    bool otherOwner;   // the replaced file belongs to nobody (needs root)
};

void PrintTo(const RightsRow& row, std::ostream* out) { *out << row.name; }

class OutputRights : public ::testing::TestWithParam<RightsRow> {};

TEST_P(OutputRights, AreThoseOfTheReplacedFileOrOfTheSource) {
    const RightsRow& row = GetParam();
    if (row.otherOwner && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file another user's";
    ScratchDirectory dir;
    makeDirectories(dir / "work");
    makeDirectories(dir / "out");
    const Bytes map = qx2Map(4000, {100});
    const std::string destination = row.place == Place::InPlace ? dir.path() : dir / "out";
    const std::string source = dir / "a.map";
    writeFile(source, map);
    const std::optional<uid_t> owner = row.otherOwner ? std::optional<uid_t>(kNobody) : std::nullopt;
    if (row.place == Place::InPlace)
        setRights(source, row.olderMode, owner);
    else
        setRights(source, row.sourceMode, std::nullopt);
    if (row.place == Place::OverAnOlderOutput) {
        writeFile(destination + "/a.map", {'o', 'l', 'd'});
        setRights(destination + "/a.map", row.olderMode, owner);
    }
    const Rights before = rightsOf(row.place == Place::NewFile ? source : destination + "/a.map");

    RecordingRunHost host(destination + "/");
    std::atomic<std::uint8_t> cancelFlag{0};
    conversion::RunOptions options;
    options.tempDirectory = row.temporary == conversion::TemporaryKind::Private ? destination : dir / "work";
    options.temporary = row.temporary;
    runConversion({source}, host, conversion::systemFileSystem(), cancelFlag, options);

    const Rights after = rightsOf(destination + "/a.map");
    EXPECT_EQ(readFile(destination + "/a.map"), expectedConversion(map));
    if (row.place == Place::NewFile) {
        EXPECT_EQ(after.mode, row.sourceMode & ~currentUmask()) << std::oct << after.mode;
        EXPECT_EQ(after.owner, ::geteuid());
    } else {
        EXPECT_EQ(after.mode, before.mode) << std::oct << after.mode;
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.group, before.group);
    }
}

const RightsRow kRightsRows[] = {
    {"NewFileTakesTheSourcesBits", Place::NewFile, conversion::TemporaryKind::Shared, 0640, 0, false},
    {"NewFileGetsTheUmaskApplied", Place::NewFile, conversion::TemporaryKind::Private, 0666, 0, false},
    // A temporary file is made with a new file's bits: those of a source
    // with other bits must still be given to it, whichever the file.
    {"NewFileOfAPrivateSource", Place::NewFile, conversion::TemporaryKind::Private, 0600, 0, false},
    {"NewFileOfAPrivateSourceThroughTheSharedFile", Place::NewFile, conversion::TemporaryKind::Shared, 0600,
     0, false},
    {"NewFileOfAnOpenSource", Place::NewFile, conversion::TemporaryKind::Private, 0644, 0, false},
    {"ReplacedOutputKeepsItsBits", Place::OverAnOlderOutput, conversion::TemporaryKind::Private, 0644, 0604,
     false},
    {"ReplacedOutputKeepsItsOwner", Place::OverAnOlderOutput, conversion::TemporaryKind::Shared, 0644, 0600,
     true},
    {"InPlaceKeepsThePrivateMapPrivate", Place::InPlace, conversion::TemporaryKind::Shared, 0, 0600, true},
    {"InPlaceThroughAPrivateFile", Place::InPlace, conversion::TemporaryKind::Private, 0, 0640, true},
};

INSTANTIATE_TEST_SUITE_P(Rights, OutputRights, ::testing::ValuesIn(kRightsRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The flush is armed to fail: it goes off exactly when an older map is
// replaced, and then nothing is placed.
struct FlushRow {
    const char* name;
    bool replacing;
    Operation flush;
};

class DurableReplacement : public ::testing::TestWithParam<FlushRow> {};

TEST_P(DurableReplacement, FlushesOnlyWhatReplacesAnotherMap) {
    const FlushRow& row = GetParam();
    ScratchDirectory dir;
    makeDirectories(dir / "work");
    makeDirectories(dir / "out");
    const Bytes map = qx2Map(4000, {100});
    writeFile(dir / "a.map", map);
    const Bytes old = {'o', 'l', 'd'};
    if (row.replacing)
        writeFile(dir / "out/a.map", old);

    FaultyFileSystem fs(conversion::systemFileSystem(), {{row.flush, EIO, 1}});
    const std::optional<conversion::IoError> error =
        runWindowStyle({dir / "a.map"}, dir / "work", dir / "out", fs);

    EXPECT_EQ(fs.firedCount(), row.replacing ? 1 : 0) << "flushed when it need not, or not when it must";
    EXPECT_EQ(error.has_value(), row.replacing);
    if (!row.replacing) {
        EXPECT_EQ(readFile(dir / "out/a.map"), expectedConversion(map));
    } else if (row.flush == Operation::Sync) {
        EXPECT_EQ(readFile(dir / "out/a.map"), old) << "placed although its bytes may not be on disk";
    } else {
        // The directory is flushed after the move: the map is in place, and the
        // user is told that it may not have reached the disk.
        EXPECT_EQ(readFile(dir / "out/a.map"), expectedConversion(map));
        EXPECT_EQ(error->path(), dir / "out/");
    }
    EXPECT_EQ(namesIn(dir / "work"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Flush, DurableReplacement,
    ::testing::Values(FlushRow{"FreshMapIsNotFlushed", false, Operation::Sync},
                      FlushRow{"FreshMapsDirectoryIsNotFlushed", false, Operation::SyncDirectory},
                      FlushRow{"ReplacingMapIsFlushedFirst", true, Operation::Sync},
                      FlushRow{"ReplacingMapsDirectoryIsFlushedAfter", true, Operation::SyncDirectory}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
