// A private temporary file moved into place, with and without unnamed files:
// whatever stands under the name by then is replaced in one step, also when
// it came there after the caller looked, and no other name is left.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "posix_file_system.h"
#include "scratch_directory.h"
#include "test_files.h"

namespace qx::testing {
namespace {

struct MoveRow {
    const char* description;
    bool unnamedFiles;
    bool somethingThere;
    bool flushFirst;  // what the caller asks for: it found a file there
};

class TemporaryMove : public ::testing::TestWithParam<MoveRow> {};

TEST_P(TemporaryMove, PutsTheFileUnderItsNameAndLeavesNoOther) {
    const MoveRow& row = GetParam();
    ScratchDirectory dir;
    const std::string target = dir / "out.map";
    if (row.somethingThere)
        writeFile(target, {'o', 'l', 'd'});
    const auto fs = makePosixFileSystem(row.unnamedFiles);
    const auto file = fs->createPrivateTemporary(dir.path(), target);
    file->write(Bytes{'n', 'e', 'w', 19});
    file->close();

    file->moveTo(target, row.flushFirst);

    EXPECT_EQ(readFile(target), (Bytes{'n', 'e', 'w', 19})) << row.description;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.map"}) << row.description;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TemporaryMove,
    ::testing::Values(MoveRow{"unnamed, to a free name", true, false, false},
                      MoveRow{"unnamed, over a file that came since the caller looked", true, true, false},
                      MoveRow{"unnamed, over a file, flushed", true, true, true},
                      MoveRow{"privately named, to a free name", false, false, false},
                      MoveRow{"privately named, over a file that came since", false, true, false},
                      MoveRow{"privately named, over a file, flushed", false, true, true}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace qx::testing
