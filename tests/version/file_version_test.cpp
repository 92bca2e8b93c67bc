// The version record: every executable of the project carries one, and
// GetFileVersionText reads its fixed part, for the window's caption and
// for qx2qx1 --version.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <vector>

#include "version/file_version_text.h"
#include "unicode/utf16_text.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

using version::GetFileVersionText;
using version::ownFileVersionText;

// The full path of this running test program, cut to the length the call reports and turned into
// UTF-8.
std::string ownPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return unicode::narrow(std::wstring_view(path, length));
}

TEST(FileVersionText, OfThisTestProgramIsTheProjectsVersion) {
    // The version read by path and the version this process reads from itself must both equal the
    // build's expected text.
    EXPECT_EQ(GetFileVersionText(ownPath()), std::optional<std::string>(QX_EXPECTED_VERSION));
    EXPECT_EQ(ownFileVersionText(), std::optional<std::string>(QX_EXPECTED_VERSION));
}

TEST(FileVersionText, TakesARelativeNameAgainstTheWorkingDirectory) {
    const std::filesystem::path own = std::filesystem::path(unicode::widen(ownPath()));
    const std::filesystem::path before = std::filesystem::current_path();
    // A bare file name only resolves from the program's own folder; the old directory is put back
    // before checking, so a failure cannot leave later tests in the wrong folder.
    std::filesystem::current_path(own.parent_path());
    const auto text = GetFileVersionText(unicode::narrow(own.filename().wstring()));
    std::filesystem::current_path(before);
    EXPECT_EQ(text, std::optional<std::string>(QX_EXPECTED_VERSION));
}

// No legacy ANSI code page spells both the Polish and the Chinese letters,
// so the name reaches the version record only through the wide functions.
TEST(FileVersionText, ReadsAFileWhoseNameTheAnsiCodePageCannotSpell) {
    const ScratchDirectory scratch;
    // "wersja łódź 版本.exe"
    const std::string copy = scratch /
                             "wersja \xC5\x82\xC3\xB3"
                             "d\xC5\xBA \xE7\x89\x88\xE6\x9C\xAC.exe";
    // The copy carries the same version record as the original, so the expected text is unchanged;
    // only the name differs.
    std::filesystem::copy_file(unicode::widen(ownPath()), unicode::widen(copy));
    EXPECT_EQ(GetFileVersionText(copy), std::optional<std::string>(QX_EXPECTED_VERSION));
}

TEST(FileVersionText, IsNothingForAFileWithoutRecordOrNoFile) {
    const ScratchDirectory scratch;
    writeFile(scratch / "plain.map", ladderExample());
    // A file with no version record and a file that does not exist both give no text rather than
    // an error.
    EXPECT_EQ(GetFileVersionText(scratch / "plain.map"), std::nullopt);
    EXPECT_EQ(GetFileVersionText(scratch / "missing.exe"), std::nullopt);
}

// The rest of the record, which the program itself never reads.
TEST(VersionRecord, HoldsTheProductVersionAndThePolishTextBlock) {
    const std::string path = ownPath();
    DWORD ignored = 0;
    // A size of 0 means the file holds no record, and the query below would have nothing to read.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" asks for the root block, the fixed-size part with the numeric versions.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // In the fixed part the product version equals the file version, whereas the string block's
    // ProductVersion below is its own text.
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"FileDescription", "QX2 to QX1 map converter"},
        {"ProductName", "QX2 to QX1 map converter"},
        {"InternalName", "QX2QX1_map_converter"},
        {"FileVersion", QX_EXPECTED_VERSION},
        {"ProductVersion", "1.0.0.0"},
    };
    for (const auto& t : texts) {
        // The string table's key is its language and code page in hexadecimal, as the version
        // resource format names them.
        const std::string block = std::string("\\StringFileInfo\\041504E2\\") + t.name;
        char* value = nullptr;
        UINT valueLength = 0;
        ASSERT_TRUE(
            VerQueryValueA(info.data(), block.c_str(), reinterpret_cast<void**>(&value), &valueLength))
            << t.name;
        // The value is read up to its terminating NUL, so the whole text must match.
        EXPECT_EQ(std::string(value), t.text) << t.name;
    }
}

}  // namespace
}  // namespace qx::testing
