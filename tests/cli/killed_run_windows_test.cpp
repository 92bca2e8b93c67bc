// A run ended from outside in the middle of a map (the task manager, a
// closed console past its grace time): its private temporary file was marked
// delete-on-close, so the system removes it with the process's handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "maps.h"
#include "scratch_folder.h"

namespace qx::cli_test {
namespace {

constexpr std::uint64_t kLargeMapSize = 256ull * 1024 * 1024;
constexpr std::uint64_t kLadderSpacing = 64;
constexpr std::uint64_t kLadderCount = 20000;

// A 256 MiB QX2 map with ladders in its first megabytes, zeros after them:
// their log lines show that the pass is under way long before it could end.
void writeLargeMap(const std::filesystem::path& path) {
    Bytes head(4 + kLadderSpacing * kLadderCount, 0x00);
    head[3] = 0x14;
    const std::uint8_t signature[] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::uint64_t i = 0; i < kLadderCount; ++i)
        std::copy(std::begin(signature), std::end(signature), head.begin() + static_cast<long>(4 + i * kLadderSpacing));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    }
    std::filesystem::resize_file(path, kLargeMapSize);
}

TEST(KilledRunTest, LeavesNoTemporaryFileBehind) {
    ScratchFolder folder;
    writeLargeMap(folder.root() / "big.map");

    ChildProcess child({"-o", "out", "big.map"}, {.workingDirectory = folder.root().string()});
    ASSERT_TRUE(child.readUntilOutputHolds("\nposition = ")) << "the pass never got going";
    child.terminate();
    const ChildResult result = child.finish();

    EXPECT_EQ(result.status, ChildProcess::kTerminatedStatus) << "the run ended by itself before it was killed";
    EXPECT_EQ(result.out.find("DONE"), std::string::npos);
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"big.map", "out/"}));
}

}  // namespace
}  // namespace qx::cli_test
