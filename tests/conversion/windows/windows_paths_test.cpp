// Paths as Windows writes them: drive letters, shares, either separator and
// the "\\?\" prefix that lifts the length limit.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>

#include "conversion/path_names.h"
#include "tests/support/scratch_directory.h"
#include "unicode/utf16_text.h"
#include "conversion/windows_paths.h"

namespace qx::testing {
namespace {

using namespace conversion::windows;
using unicode::narrow;
using unicode::widen;

// Each case puts the split at a different mark. "C:map.map" has no separator, so the drive colon
// alone starts the name. The "\\?\" and share forms split at their last backslash. A mixed path
// splits at its final '/' or '\'. A trailing separator leaves an empty name.
TEST(WindowsFileNameOf, IsThePartAfterTheLastSeparatorOrDriveColon) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"C:map.map", "map.map"},
        {"C:\\maps\\x.map", "x.map"},
        {"\\\\server\\share\\x.map", "x.map"},
        {"\\\\?\\C:\\maps\\long.map", "long.map"},
        {"D:/maps\\mixed/y.map", "y.map"},
        {"C:\\maps\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conversion::fileNameOf(c.path), c.name) << c.path;
}

TEST(WindowsPath, LeavesShortPathsAsTheyAreInUtf16) {
    EXPECT_EQ(conversion::windows::windowsPath("maps\\a.map"), L"maps\\a.map");
    // The input is UTF-8 in which each of the three accented letters takes two bytes, and the
    // expected wide string holds one UTF-16 unit for each of them.
    EXPECT_EQ(conversion::windows::windowsPath("C:\\Mapy\\\xC5\xBC\xC3\xB3\xC5\x82w.map"),
              L"C:\\Mapy\\\u017C\u00F3\u0142w.map");
}

TEST(WindowsPath, GivesLongPathsTheLongPrefixInTheirFullForm) {
    // The expected result shows that a long path comes out in full form: '/' becomes '\', the
    // "\.\" segment is dropped, and "\\?\" goes in front.
    const std::string deep = "C:\\maps/" + std::string(300, 'd') + "\\.\\a.map";
    EXPECT_EQ(conversion::windows::windowsPath(deep),
              L"\\\\?\\C:\\maps\\" + std::wstring(300, L'd') + L"\\a.map");

    // A share's leading two backslashes give way to "\\?\UNC\" and not to plain "\\?\".
    const std::string share = "\\\\server\\share\\" + std::string(300, 's') + "\\a.map";
    EXPECT_EQ(conversion::windows::windowsPath(share),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's') + L"\\a.map");

    const std::wstring prefixed = L"\\\\?\\C:\\" + std::wstring(300, L'p');
    // The path goes through narrow and back, so it must come out identical.
    EXPECT_EQ(conversion::windows::windowsPath(narrow(prefixed)), prefixed) << "already prefixed: left alone";
}

TEST(WindowsPath, ShortRelativeNameBelowADeepWorkingDirectoryIsLong) {
    const ScratchDirectory scratch;
    // The 80-character relative name is short on its own, but below this 200-character folder its
    // full path is long. The test shows that length is judged after resolving against the working
    // directory.
    const std::string deep = scratch / std::string(200, 'w');
    ASSERT_TRUE(CreateDirectoryW(widen(deep).c_str(), nullptr));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(widen(deep));
    const std::string relative = std::string(80, 'r') + ".map";
    const std::wstring path = conversion::windows::windowsPath(relative);
    const std::wstring full = std::filesystem::current_path().wstring() + L"\\" + widen(relative);
    // The working directory is restored before the scratch directory, still holding the deep
    // folder, is removed at scope end.
    std::filesystem::current_path(before);
    EXPECT_EQ(path, L"\\\\?\\" + full);
}

TEST(WindowsPath, AbsoluteFormIsTakenAgainstTheWorkingDirectory) {
    const std::wstring here = std::filesystem::current_path().wstring();
    // A short relative path is resolved against the working directory without a prefix. A
    // 300-character name gets "\\?\".
    EXPECT_EQ(conversion::windows::absoluteWindowsPath("out\\a.map"), here + L"\\out\\a.map");
    const std::wstring longName(300, L'n');
    EXPECT_EQ(conversion::windows::absoluteWindowsPath(narrow(longName)),
              L"\\\\?\\" + here + L"\\" + longName);
}

}  // namespace
}  // namespace qx::testing
