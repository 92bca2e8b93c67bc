// A run ended from outside in the middle of a map (the task manager, a
// closed console past its grace time): its private temporary file was marked
// delete-on-close, so the system removes it with the process's handles.
#include <gtest/gtest.h>

#include "tests/cli/large_map.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

TEST(KilledRunTest, LeavesNoTemporaryFileBehind) {
    ScratchDirectory folder;
    writeLargeMap(folder / "big.map");

    Qx2qx1Process child({"-o", "out", "big.map"}, {.workingDirectory = folder.path()});
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    child.terminate();
    const ProcessResult result = child.finish();

    EXPECT_EQ(result.status, Qx2qx1Process::kTerminatedStatus)
        << "the run ended by itself before it was killed";
    EXPECT_EQ(result.out.find("DONE"), std::string::npos);
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"big.map", "out/"}));
}

}  // namespace
}  // namespace qx::testing
