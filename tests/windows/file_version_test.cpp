// The version record: every executable of the project carries one, and
// GetFileVersionText reads its fixed part, for the window's caption and
// for qx2qx1 --version.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>

#include "file_version_text.h"
#include "windows_paths.h"
#include "windows_scratch.h"

namespace qx::windows_test {
namespace {

// Path of the running test executable, taken from GetModuleFileNameW with a null module; the
// returned length bounds the view, so the unused rest of the buffer is never narrowed.
std::string ownPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return windows::narrow(std::wstring_view(path, length));
}

TEST(FileVersionText, OfThisTestProgramIsTheProjectsVersion) {
    // The reader given an explicit path and ownFileVersionText must agree with each other and with
    // the QX_EXPECTED_VERSION macro.
    EXPECT_EQ(GetFileVersionText(ownPath()), std::optional<std::string>(QX_EXPECTED_VERSION));
    EXPECT_EQ(ownFileVersionText(), std::optional<std::string>(QX_EXPECTED_VERSION));
}

TEST(FileVersionText, TakesARelativeNameAgainstTheWorkingDirectory) {
    const std::filesystem::path own = std::filesystem::path(windows::widen(ownPath()));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is process-wide, so it is restored before the expectation and later
    // tests start from where they began.
    std::filesystem::current_path(own.parent_path());
    const auto text = GetFileVersionText(windows::narrow(own.filename().wstring()));
    std::filesystem::current_path(before);
    EXPECT_EQ(text, std::optional<std::string>(QX_EXPECTED_VERSION));
}

TEST(FileVersionText, IsNothingForAFileWithoutRecordOrNoFile) {
    WindowsScratch scratch;
    // A file with content but no version record, and a name that does not exist, both give nullopt
    // rather than an error.
    writeBytes(scratch.path("plain.map"), ladderMap());
    EXPECT_EQ(GetFileVersionText(scratch.path("plain.map")), std::nullopt);
    EXPECT_EQ(GetFileVersionText(scratch.path("missing.exe")), std::nullopt);
}

}  // namespace
}  // namespace qx::windows_test
