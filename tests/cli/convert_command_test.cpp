// qx2qx1's exit status when the flush of its output folder at the end of a
// run fails: the maps are in place, but not known to be on disk, so the run
// failed, with --keep-going as without it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/exit_status.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::cli {
namespace {

using qx::testing::Fault;
using qx::testing::FaultyFileSystem;
using qx::testing::Operation;

struct FlushCase {
    const char* label;
    bool keepGoing;
    std::vector<Fault> faults;
    int status;
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.label; }

class ConvertCommandFlush : public ::testing::TestWithParam<FlushCase> {};

TEST_P(ConvertCommandFlush, FailsTheRunWhenTheOutputFolderCannotBeFlushed) {
    const FlushCase& c = GetParam();
    qx::testing::ScratchDirectory dir;
    qx::testing::makeDirectories(dir / "out");
    Invocation invocation;
    invocation.outputDirectory = dir / "out";
    invocation.quiet = true;
    invocation.keepGoing = c.keepGoing;
    for (const char* name : {"a.map", "b.map"}) {
        qx::testing::writeFile(dir / name, qx::testing::markedLadderExample());
        qx::testing::writeFile(dir / ("out/" + std::string(name)), qx::testing::plainQx2Map());
        invocation.files.push_back(dir / name);
    }
    FaultyFileSystem fs(qx::conversion::systemFileSystem(), c.faults);

    EXPECT_EQ(runConvertCommand(invocation, fs), c.status);

    EXPECT_EQ(fs.firedCount(), static_cast<int>(c.faults.size()));
    EXPECT_EQ(qx::testing::readFile(dir / "out/b.map"), qx::testing::markedLadderExampleConverted());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertCommandFlush,
    ::testing::Values(
        FlushCase{"Flushed", false, {}, kExitSuccess},
        FlushCase{"FlushFails", false, {{Operation::SyncDirectory, EIO, 1}}, kExitFailure},
        FlushCase{"FlushFailsWithKeepGoing", true, {{Operation::SyncDirectory, EIO, 1}}, kExitFailure}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx::cli
