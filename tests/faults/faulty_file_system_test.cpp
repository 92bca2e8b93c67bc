// The fault wrapper itself: a fault goes off exactly where it was armed, and
// what came before it reaches the real file, as a real failure would leave it.
#include <cerrno>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "io_error.h"
#include "scratch_dir.h"
#include "test_maps.h"

namespace qx::faults {
namespace {

constexpr Offset kFaultByte = 300'000;

Bytes prefix(const Bytes& bytes, Offset length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(FaultyFileSystem, WriteFaultWritesTheBytesBeforeItsByteThenThrows) {
    ScratchDir dir;
    const Bytes data = qx2Map(400'000);
    FaultyFileSystem fs(systemFileSystem(), {{Operation::Write, ENOSPC, 1, kFaultByte}});
    {
        auto out = fs.createFresh(dir / "out");
        out->write(std::span(data).first(200'000));
        try {
            out->write(std::span(data).subspan(200'000));
            FAIL() << "the write across the fault byte succeeded";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), ENOSPC);
            EXPECT_STREQ(e.what(), "Disk full");
        }
    }
    EXPECT_EQ(fs.firedCount(), 1);
    EXPECT_EQ(fs.writeFaultPath(), WritePath::Write);
    EXPECT_EQ(readFile(dir / "out"), prefix(data, kFaultByte));
}

TEST(FaultyFileSystem, CopyFromFaultCopiesThePartBeforeItsByteThenThrows) {
    ScratchDir dir;
    const Bytes data = qx2Map(1'000'000);
    writeFile(dir / "in", data);
    FaultyFileSystem fs(systemFileSystem(), {{Operation::Write, EIO, 1, kFaultByte}});
    {
        auto in = fs.openRead(dir / "in");
        auto out = fs.createFresh(dir / "out");
        ASSERT_GE(in->nativeHandle(), 0) << "the wrapper must pass the handle on";
        EXPECT_THROW(out->copyFrom(*in, 0, data.size()), IoError);
    }
    EXPECT_EQ(fs.writeFaultPath(), WritePath::CopyFrom);
    EXPECT_EQ(readFile(dir / "out"), prefix(data, kFaultByte));
}

TEST(FaultyFileSystem, WriteFaultGoesOffOnlyInTheChosenOutputFile) {
    ScratchDir dir;
    const Bytes data = qx2Map(1000);
    FaultyFileSystem fs(systemFileSystem(), {{Operation::Write, ENOSPC, 2, 10}});
    fs.createFresh(dir / "first")->write(data);
    std::string staging;
    auto second = fs.createUniqueNear(dir / "x", staging);
    EXPECT_THROW(second->write(data), IoError);
    EXPECT_EQ(readFile(dir / "first"), data);
}

TEST(FaultyFileSystem, CallFaultGoesOffAtItsCallAndOnlyThere) {
    ScratchDir dir;
    writeFile(dir / "a", {1});
    FaultyFileSystem fs(systemFileSystem(), {{Operation::Rename, EXDEV, 2}});
    fs.rename(dir / "a", dir / "b");
    try {
        fs.rename(dir / "b", dir / "c");
        FAIL() << "the second rename succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), EXDEV);
    }
    EXPECT_TRUE(pathExists(dir / "b")) << "a failed rename must not have moved the file";
    fs.rename(dir / "b", dir / "c");
    EXPECT_TRUE(pathExists(dir / "c"));
    EXPECT_EQ(fs.firedCount(), 1);
}

}  // namespace
}  // namespace qx::faults
