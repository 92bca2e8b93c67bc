// The Windows sweep of private names left in a folder, on real files: only
// a name no run can still own goes, whether a Windows run holds it without
// sharing or a run of another kind (qx2qx1 on the Linux side of Wine) only
// keeps writing it.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "conversion/file_system.h"
#include "conversion/internal/private_names.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/stale_name_cases.h"
#include "tests/support/test_files.h"
#include "conversion/windows_handle.h"
#include "conversion/windows_paths.h"

namespace qx::testing {
namespace {

// No process has it: Windows numbers its processes in fours, well below it.
constexpr std::uint64_t kNoSuchProcess = 0xFFFFFFFCu;

class WindowsSweep : public ::testing::TestWithParam<StaleNameCase> {};

TEST_P(WindowsSweep, RemovesOnlyWhatNoRunCanStillOwn) {
    const StaleNameCase& row = GetParam();
    ScratchDirectory dir;
    const std::string path = dir / row.name;
    conversion::windows::UniqueHandle held;
    if (row.entry == SweptEntry::Directory) {
        makeDirectories(path);
    } else {
        writeFile(path, {1, 2, 3});
        if (row.entry == SweptEntry::HeldByItsRun) {
            held.reset(CreateFileW(conversion::windows::windowsPath(path).c_str(),
                                   GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
        } else if (row.entry == SweptEntry::HeldByLockOfBytes) {
            // Shared, as qx2qx1 on the Linux side of Wine shows to Windows
            // programs: a lock of the bytes alone.
            held.reset(CreateFileW(conversion::windows::windowsPath(path).c_str(),
                                   GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
            OVERLAPPED whole{};
            ASSERT_TRUE(LockFileEx(held.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                   MAXDWORD, MAXDWORD, &whole));
        }
    }

    conversion::removeStalePrivateNames(dir.path(), conversion::FileClock::now() + row.clockAhead);
    held.reset();

    EXPECT_EQ(pathExists(path), !row.removed) << row.description;
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsSweep,
                         ::testing::ValuesIn(staleNameCases(kNoSuchProcess, GetCurrentProcessId())),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

// A run makes its private file under a name of the one pattern, which
// names this host and this process.
TEST(WindowsPrivateName, NamesThisHostAndProcess) {
    ScratchDirectory dir;
    const auto temporary = conversion::systemFileSystem().createPrivateTemporary(dir.path(), dir / "a.map");
    const std::vector<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 1u);
    const auto name = conversion::parsePrivateName(names[0]);
    ASSERT_TRUE(name) << names[0];
    EXPECT_EQ(name->host, conversion::thisHostPart());
    EXPECT_EQ(name->process, GetCurrentProcessId());
}

}  // namespace
}  // namespace qx::testing
