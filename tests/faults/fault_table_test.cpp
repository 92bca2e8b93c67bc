// One table of faults over a conversion run. For each: the text the user
// sees, the source byte for byte as it was, the destination holding the old
// map or the complete new one and nothing else, no temporary file left, and a
// second run over the same queue working once the fault is gone. Every row
// runs through the conversion run and through qx2qx1.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/captured_stderr.h"
#include "conversion/conversion_run.h"
#include "cli/convert_command.h"
#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/faults/qx2qx1_texts.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#include "tests/faults/window_style_run.h"

namespace qx::testing {
namespace {

constexpr const char* kMapName = "level 7.map";

enum class MapSize { Small, Large };

enum class Destination {
    Empty,          // an existing directory with nothing in it
    WithOldOutput,  // an older map of the same name stands there
    Missing,        // the directory has to be created
    IsAFile,        // a regular file stands under the directory's name
    UnderAFile,     // a parent of the directory is a regular file
};

// The path an error names.
enum class Where {
    Nowhere,      // the run succeeds
    Source,       // the queued map
    Temporary,    // the temporary file (the shared one; qx2qx1's private one is named for its output)
    Output,       // the converted map's place in the destination
    Destination,  // the destination directory
};

struct FaultRow {
    const char* name;
    MapSize map;
    Destination destination;
    std::vector<Fault> faults;  // none: the fault is made for real
    bool sourceVanished;        // the queued source is not there when the run comes to it
    const char* text;           // the error's text; nullptr: the run succeeds
    const char* boxText;        // what the error box shows (and qx2qx1: qx2qx1TextFor)
    Where where = Where::Nowhere;
    WritePath writePath = WritePath::None;

    bool real() const { return faults.empty(); }
};

// The two kinds of run: the window's, through the shared temporary file in a working
// directory, and qx2qx1's, through a private file in the output directory.
enum class Front { Run, Qx2qx1 };

Bytes smallMap() { return qx2Map(700, {100, 300, 500}); }

// A map larger than the pass's window and buffers: its first MiB is dense
// with ladders (short spans, written through the buffer), the rest has none
// (long spans, handed to copyFrom).
const Bytes& largeMap() {
    static const Bytes map = [] {
        constexpr std::size_t kDenseLadderEnd = 1024 * 1024;
        std::vector<std::size_t> ladders;
        for (std::size_t at = 4096; at + 64 < kDenseLadderEnd; at += 512)
            ladders.push_back(at);
        return qx2Map(3 * 1024 * 1024, ladders);
    }();
    return map;
}

const Bytes& expectedOutput(MapSize size) {
    static const Bytes small = expectedConversion(smallMap());
    static const Bytes large = expectedConversion(largeMap());
    return size == MapSize::Small ? small : large;
}

const Bytes kOldOutput = {'o', 'l', 'd', 19, 'm', 'a', 'p'};
const Bytes kBlocker = {'n', 'o', 't', ' ', 'a', ' ', 'd', 'i', 'r'};

// The files of one run: the source, the destination, and a working
// directory that holds nothing but the temporary file.
struct Scene {
    ScratchDirectory root;
    const FaultRow& row;
    Bytes source;
    std::string sourcePath;
    std::string destination;  // without the trailing separator
    std::string blocker;      // the regular file in the destination's way, if any
    std::string workDir;

    explicit Scene(const FaultRow& r) : row(r) {
        source = r.map == MapSize::Small ? smallMap() : largeMap();
        makeDirectories(root / "maps");
        sourcePath = root / "maps/" + std::string(kMapName);
        if (!r.sourceVanished)
            writeFile(sourcePath, source);
        workDir = root / "work";
        makeDirectories(workDir);
        switch (r.destination) {
            case Destination::Empty:
                destination = root / "out";
                makeDirectories(destination);
                break;
            case Destination::WithOldOutput:
                destination = root / "out";
                makeDirectories(destination);
                writeFile(destination + "/" + kMapName, kOldOutput);
                break;
            case Destination::Missing:
                destination = root / "new/out";
                break;
            case Destination::IsAFile:
                destination = blocker = root / "out";
                writeFile(blocker, kBlocker);
                break;
            case Destination::UnderAFile:
                blocker = root / "blocker";
                writeFile(blocker, kBlocker);
                destination = blocker + "/out";
                break;
        }
    }

    std::string output() const { return destination + "/" + kMapName; }

    // The path the error of this row names.
    std::string named(Front front) const {
        switch (row.where) {
            case Where::Nowhere:
                return {};
            case Where::Source:
                return sourcePath;
            case Where::Temporary:
                return front == Front::Run ? workDir + "/" + conversion::kTempFileName : output();
            case Where::Output:
                return output();
            case Where::Destination:
                // The run names DestDir, with its separator; qx2qx1 its directory
                // for temporary files, which is the same without it.
                return front == Front::Run ? destination + "/" : destination;
        }
        return {};
    }

    // Takes the real fault away.
    void removeFault() {
        if (row.sourceVanished)
            writeFile(sourcePath, source);
        if (!blocker.empty())
            ::unlink(blocker.c_str());
    }

    // After the failed run: nothing lost, nothing half written. `tempDir`
    // is where the run made its temporary file.
    void expectNothingLost(const std::string& tempDir) const {
        if (!row.sourceVanished) {
            EXPECT_EQ(readFile(sourcePath), source) << "the source changed";
        }
        if (!blocker.empty()) {
            EXPECT_EQ(readFile(blocker), kBlocker) << "the file in the destination's way changed";
        }
        if (!row.text) {
            expectConverted();
        } else if (row.destination == Destination::WithOldOutput) {
            EXPECT_EQ(namesIn(destination), std::vector<std::string>{kMapName})
                << "only the old map may stand in the destination";
            EXPECT_EQ(readFile(output()), kOldOutput) << "the old map was damaged";
        } else if (row.destination != Destination::IsAFile) {
            EXPECT_EQ(namesIn(destination), std::vector<std::string>{})
                << "a partial map or a staging file was left in the destination";
        }
        EXPECT_FALSE(pathExists(tempDir + "/" + conversion::kTempFileName)) << "the temporary file was left";
    }

    // The destination holds the complete new map and nothing else.
    void expectConverted() const {
        EXPECT_EQ(namesIn(destination), std::vector<std::string>{kMapName});
        EXPECT_TRUE(isRegularFile(output()));
        EXPECT_EQ(readFile(output()), expectedOutput(row.map)) << "the converted map is wrong";
        EXPECT_EQ(readFile(sourcePath), source) << "the source changed";
    }
};

// Runs the queue of the scene's one map; returns the error, if any.
std::optional<conversion::IoError> runOnce(Scene& scene, conversion::FileSystem& fs) {
    return runWindowStyle({scene.sourcePath}, scene.workDir, scene.destination, fs);
}

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class FaultTable : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultTable, RunSaysWhyLosesNothingAndWorksAgain) {
    const FaultRow& row = GetParam();
    Scene scene(row);
    FaultyFileSystem fs(conversion::systemFileSystem(), row.faults);

    const auto openBefore = openDescriptors();
    const auto error = runOnce(scene, fs);
    EXPECT_EQ(openDescriptors(), openBefore) << "the run left a descriptor open";
    EXPECT_EQ(fs.firedCount(), static_cast<int>(row.faults.size())) << "a fault did not go off";
    if (row.writePath != WritePath::None) {
        EXPECT_EQ(fs.writeFaultPath(), row.writePath) << "the fault hit the other write path";
    }
    if (row.text) {
        ASSERT_TRUE(error) << "the run did not fail";
        EXPECT_EQ(std::string(error->what()), row.text);
        EXPECT_EQ(conversion::errorBoxText(error->what()), row.boxText);
        EXPECT_EQ(error->path(), scene.named(Front::Run)) << "the error names the wrong file";
        EXPECT_FALSE(error->operation().empty()) << "the error does not say what failed";
    } else {
        EXPECT_FALSE(error) << "the run failed: " << error->what();
    }
    scene.expectNothingLost(scene.workDir);

    scene.removeFault();
    const auto again = runOnce(scene, conversion::systemFileSystem());
    EXPECT_FALSE(again) << "the run after the fault failed: " << again->what();
    scene.expectConverted();
    EXPECT_EQ(namesIn(scene.workDir), std::vector<std::string>{});
}

// The same through qx2qx1: the real binary for the faults that can be made
// for real, its convert command in-process over the faulty file system for
// the injected ones. Its temporary file lies in the output directory.
ProcessResult runQx2qx1Over(Scene& scene, FaultyFileSystem& fs) {
    if (scene.row.real())
        return runQx2qx1({"-q", "-o", scene.destination, scene.sourcePath});
    cli::Invocation invocation;
    invocation.outputDirectory = scene.destination;
    invocation.files = {scene.sourcePath};
    invocation.quiet = true;
    ProcessResult result;
    CapturedStderr err;
    result.status = cli::runConvertCommand(invocation, fs);
    result.exited = true;
    result.err = err.finish();
    return result;
}

TEST_P(FaultTable, Qx2qx1ExitsWithTheTextAndWorksAgain) {
    const FaultRow& row = GetParam();
    Scene scene(row);
    FaultyFileSystem fs(conversion::systemFileSystem(), row.faults);

    const auto failed = runQx2qx1Over(scene, fs);
    EXPECT_EQ(fs.firedCount(), static_cast<int>(row.faults.size())) << "a fault did not go off";
    EXPECT_TRUE(failed.exited);
    if (row.text) {
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.err,
                  "qx2qx1: " + scene.named(Front::Qx2qx1) + ": " + qx2qx1TextFor(row.boxText) + "\n");
    } else {
        EXPECT_EQ(failed.status, 0);
        EXPECT_EQ(failed.err, "");
    }
    scene.expectNothingLost(scene.destination);

    scene.removeFault();
    const auto again = runQx2qx1({"-q", "-o", scene.destination, scene.sourcePath});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    scene.expectConverted();
}

constexpr conversion::Offset kKiB = 1024;

const FaultRow kRows[] = {
    {"WriteEnospcInLargeMapBufferedPart",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Write, ENOSPC, 1, 500 * kKiB}},
     false,
     "Disk full",
     "Disk full.",
     Where::Temporary,
     WritePath::Write},
    {"WriteEnospcInLargeMapCopiedPart",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Write, ENOSPC, 1, 2048 * kKiB + 123}},
     false,
     "Disk full",
     "Disk full.",
     Where::Temporary,
     WritePath::CopyFrom},
    {"WriteEnospcInSmallMap",
     MapSize::Small,
     Destination::Empty,
     {{Operation::Write, ENOSPC, 1, 250}},
     false,
     "Disk full",
     "Disk full.",
     Where::Temporary,
     WritePath::Write},
    {"OpenReadEaccesAtMapBitCheck",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::OpenRead, EACCES, 1}},
     false,
     "File access denied",
     "File access denied.",
     Where::Source},
    {"SourceVanishedAfterQueuing",
     MapSize::Small,
     Destination::WithOldOutput,
     {},
     true,
     "File not found",
     "File not found.",
     Where::Source},
    {"CreateTemporaryEacces",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::CreateTemporary, EACCES, 1}},
     false,
     "File access denied",
     "File access denied.",
     Where::Temporary},
    {"CloseTemporaryEio",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Close, EIO, 1}},
     false,
     "I/O error 5",
     "I/O error 5.",
     Where::Temporary},
    {"SetRightsEperm",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::SetRights, EPERM, 1}},
     false,
     "File access denied",
     "File access denied.",
     Where::Temporary},
    {"FlushBeforeReplacingEio",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Sync, EIO, 1}},
     false,
     "I/O error 5",
     "I/O error 5.",
     Where::Output},
    {"RenameIntoPlaceEacces",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Rename, EACCES, 1}},
     false,
     "File access denied",
     "File access denied.",
     Where::Output},
    // ENOTDIR, whether or not the directory is named with a trailing separator.
    {"DestinationIsAFile",
     MapSize::Small,
     Destination::IsAFile,
     {},
     false,
     "I/O error 20",
     "I/O error 20.",
     Where::Destination},
    {"DestinationUnderAFile",
     MapSize::Small,
     Destination::UnderAFile,
     {},
     false,
     "I/O error 20",
     "I/O error 20.",
     Where::Destination},
    {"CreateDestinationEacces",
     MapSize::Small,
     Destination::Missing,
     {{Operation::CreateDirectories, EACCES, 1}},
     false,
     "File access denied",
     "File access denied.",
     Where::Destination},
    {"ExdevStagingCopySucceeds",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}},
     false,
     nullptr,
     nullptr},
    {"ExdevIntoMissingDestinationSucceeds",
     MapSize::Small,
     Destination::Missing,
     {{Operation::Rename, EXDEV, 1}},
     false,
     nullptr,
     nullptr},
    {"ExdevStagingFileCannotBeCreated",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}, {Operation::CreateTemporary, ENOSPC, 2}},
     false,
     "Disk full",
     "Disk full.",
     Where::Output},
    {"ExdevStagingWriteEnospcHalfWay",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}, {Operation::Write, ENOSPC, 2, 1536 * kKiB}},
     false,
     "Disk full",
     "Disk full.",
     Where::Output,
     WritePath::CopyFrom},
    {"ExdevStagingSyncFails",
     MapSize::Large,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}, {Operation::Sync, EIO, 1}},
     false,
     "I/O error 5",
     "I/O error 5.",
     Where::Output},
    {"ExdevStagingCloseEnospc",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}, {Operation::Close, ENOSPC, 2}},
     false,
     "Disk full",
     "Disk full.",
     Where::Output},
    {"ExdevStagingRenameEacces",
     MapSize::Small,
     Destination::WithOldOutput,
     {{Operation::Rename, EXDEV, 1}, {Operation::Rename, EACCES, 2}},
     false,
     "File access denied",
     "File access denied.",
     Where::Output},
};

std::string rowName(const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kRows), rowName);

// A shared temporary file left by a window that was killed does not stop the next run,
// across file systems too, and is gone after it.
TEST(FaultTableExtra, LeftoverTemporaryFromAKilledRunDoesNotStopTheNextRun) {
    static const FaultRow row{"", MapSize::Small, Destination::WithOldOutput, {}, false, nullptr, nullptr};
    Scene scene(row);
    writeFile(scene.workDir + "/" + conversion::kTempFileName, Bytes(5000, 0xEE));
    FaultyFileSystem fs(conversion::systemFileSystem(), {{Operation::Rename, EXDEV, 1}});
    const auto error = runOnce(scene, fs);
    EXPECT_FALSE(error) << error->what();
    EXPECT_EQ(fs.firedCount(), 1);
    scene.expectConverted();
    EXPECT_EQ(namesIn(scene.workDir), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx::testing
