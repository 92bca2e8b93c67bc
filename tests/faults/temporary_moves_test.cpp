// A private temporary file moved into place, with and without unnamed files:
// whatever stands under the name by then is replaced in one step, also when
// it came there after the caller looked, and no other name is left; and
// however the file ends, no descriptor of it stays open.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/open_descriptors.h"
#include "conversion/internal/posix_file_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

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
    const auto fs = conversion::makePosixFileSystem(row.unnamedFiles);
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

// However a temporary file ends, it leaves no descriptor open: neither its
// own nor those its in-kernel copies read the source through.
enum class TemporaryEnd {
    MovedIntoPlace,
    DiscardedWithCopiesQueued,  // thrown away before close(): the copies are dropped
    DestroyedWithCopiesQueued,  // nobody calls discard(): its destructor does
    ContentsReadThenMoved,      // the copy across file systems reads it back first
};

struct EndRow {
    const char* description;
    bool unnamedFiles;
    TemporaryEnd end;
};

void PrintTo(const EndRow& row, std::ostream* out) { *out << row.description; }

class TemporaryEnds : public ::testing::TestWithParam<EndRow> {};

TEST_P(TemporaryEnds, LeaveNoDescriptorOpen) {
    const EndRow& row = GetParam();
    ScratchDirectory dir;
    constexpr std::size_t kSpan = 1024 * 1024;
    const std::string map = dir.write("map.map", Bytes(5 * kSpan, 0x55));
    const std::string target = dir / "out.map";
    // Copies queue only on the copier thread.
    const auto fs = conversion::makePosixFileSystem(row.unnamedFiles, conversion::CopierUse::Always);
    const auto source = fs->openRead(map);
    const auto openBefore = openDescriptors();
    {
        const auto file = fs->createPrivateTemporary(dir.path(), target);
        ASSERT_TRUE(file->canCopyFrom(*source));
        for (conversion::Offset offset = 0; offset < source->size(); offset += kSpan)
            ASSERT_TRUE(file->copyFrom(*source, offset, kSpan));
        if (row.end == TemporaryEnd::DiscardedWithCopiesQueued)
            file->discard();
        if (row.end == TemporaryEnd::MovedIntoPlace || row.end == TemporaryEnd::ContentsReadThenMoved) {
            file->close();
            if (row.end == TemporaryEnd::ContentsReadThenMoved) {
                EXPECT_EQ(file->openContents()->size(), source->size());
            }
            file->moveTo(target, false);
            EXPECT_EQ(readFile(target).size(), source->size()) << row.description;
        }
    }
    EXPECT_EQ(openDescriptors(), openBefore) << row.description;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TemporaryEnds,
    ::testing::Values(EndRow{"unnamed, moved", true, TemporaryEnd::MovedIntoPlace},
                      EndRow{"unnamed, discarded", true, TemporaryEnd::DiscardedWithCopiesQueued},
                      EndRow{"unnamed, destroyed", true, TemporaryEnd::DestroyedWithCopiesQueued},
                      EndRow{"unnamed, read back", true, TemporaryEnd::ContentsReadThenMoved},
                      EndRow{"privately named, moved", false, TemporaryEnd::MovedIntoPlace},
                      EndRow{"privately named, discarded", false, TemporaryEnd::DiscardedWithCopiesQueued},
                      EndRow{"privately named, destroyed", false, TemporaryEnd::DestroyedWithCopiesQueued}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace qx::testing
