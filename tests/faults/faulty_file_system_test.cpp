// The fault wrapper itself: a fault goes off exactly where it was armed, and
// what came before it reaches the real file, as a real failure would leave it.
#include <cerrno>

#include <gtest/gtest.h>

#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

// The fault byte sits inside the second of the two writes below: 200,000 bytes go first, so the
// write of the next 200,000 crosses it after its first 100,000 bytes.
constexpr conversion::Offset kFaultByte = 300'000;

// `length` must not exceed `bytes.size()`; the cast is needed because iterator arithmetic takes a
// signed difference.
Bytes prefix(const Bytes& bytes, conversion::Offset length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// Gives a temporary file the name `path`, with whatever reached it.
void keepAs(conversion::TemporaryFile& file, const std::string& path) {
    // Called after a failed write or copy too, so that whatever the wrapper let through gets a
    // name the test can read back.
    file.close();
    file.moveTo(path, false);
}

TEST(FaultyFileSystem, WriteFaultWritesTheBytesBeforeItsByteThenThrows) {
    ScratchDirectory dir;
    const Bytes data = qx2Map(400'000);
    // Judging by the later tests, the third field picks the first output file and the fourth arms
    // the fault at byte 300,000 of it.
    FaultyFileSystem fs(conversion::systemFileSystem(), {{Operation::Write, ENOSPC, 1, kFaultByte}});
    {
        auto out = fs.createPrivateTemporary(dir.path(), dir / "out");
        // Ends at byte 200,000, below the fault byte, so this write must succeed whole.
        out->write(std::span(data).first(200'000));
        try {
            // Covers bytes 200,000 to 400,000: the 100,000 bytes up to the fault byte should land
            // before ENOSPC is thrown.
            out->write(std::span(data).subspan(200'000));
            FAIL() << "the write across the fault byte succeeded";
        } catch (const conversion::IoError& e) {
            EXPECT_EQ(e.code(), ENOSPC);
            EXPECT_STREQ(e.what(), "Disk full");
            EXPECT_EQ(e.path(), dir / "out") << "the error names another file than the real one would";
        }
        keepAs(*out, dir / "out");
    }
    EXPECT_EQ(fs.firedCount(), 1);
    EXPECT_EQ(fs.writeFaultPath(), WritePath::Write);
    // Both writes together leave exactly the first 300,000 bytes, no more.
    EXPECT_EQ(readFile(dir / "out"), prefix(data, kFaultByte));
}

TEST(FaultyFileSystem, CopyFromFaultCopiesThePartBeforeItsByteThenThrows) {
    ScratchDirectory dir;
    const Bytes data = qx2Map(1'000'000);
    writeFile(dir / "in", data);
    FaultyFileSystem fs(conversion::systemFileSystem(), {{Operation::Write, EIO, 1, kFaultByte}});
    {
        auto in = fs.openRead(dir / "in");
        auto out = fs.createPrivateTemporary(dir.path(), dir / "out");
        ASSERT_GE(in->nativeHandle(), 0) << "the wrapper must pass the handle on";
        EXPECT_THROW(out->copyFrom(*in, 0, data.size()), conversion::IoError);
        keepAs(*out, dir / "out");
    }
    // The fault is recorded as met on the copy route, not on plain writes.
    EXPECT_EQ(fs.writeFaultPath(), WritePath::CopyFrom);
    EXPECT_EQ(readFile(dir / "out"), prefix(data, kFaultByte));
}

TEST(FaultyFileSystem, WriteFaultGoesOffOnlyInTheChosenOutputFile) {
    ScratchDirectory dir;
    const Bytes data = qx2Map(1000);
    // Armed in the second output file at byte 10, so the first file must get all 1000 bytes
    // untouched.
    FaultyFileSystem fs(conversion::systemFileSystem(), {{Operation::Write, ENOSPC, 2, 10}});
    auto first = fs.createPrivateTemporary(dir.path(), dir / "first");
    first->write(data);
    keepAs(*first, dir / "first");
    auto second = fs.createPrivateTemporary(dir.path(), dir / "x");
    EXPECT_THROW(second->write(data), conversion::IoError);
    EXPECT_EQ(readFile(dir / "first"), data);
}

TEST(FaultyFileSystem, CallFaultGoesOffAtItsCallAndOnlyThere) {
    ScratchDirectory dir;
    // A cross-device failure on the second rename; the first rename goes through.
    FaultyFileSystem fs(conversion::systemFileSystem(), {{Operation::Rename, EXDEV, 2}});
    auto first = fs.createPrivateTemporary(dir.path(), dir / "a");
    first->write({{1}});
    keepAs(*first, dir / "a");
    auto second = fs.createPrivateTemporary(dir.path(), dir / "b");
    second->write({{2}});
    second->close();
    try {
        second->moveTo(dir / "b", false);
        FAIL() << "the second move succeeded";
    } catch (const conversion::IoError& e) {
        EXPECT_TRUE(e.crossDevice());
        EXPECT_EQ(e.path(), dir / "b");
    }
    EXPECT_FALSE(pathExists(dir / "b")) << "a failed move must not have placed the file";
    // The fault fires only once, so the same move now succeeds.
    second->moveTo(dir / "b", false);
    EXPECT_EQ(readFile(dir / "b"), Bytes{2});
    EXPECT_EQ(fs.firedCount(), 1);
}

}  // namespace
}  // namespace qx::testing
