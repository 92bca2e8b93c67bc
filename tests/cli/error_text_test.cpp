// How the command line words an error: plainer than the window's text where
// that is only a number or a gauge's complaint.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/error_text.h"
#include "conversion/io_error.h"
#include "tests/support/scratch_directory.h"

namespace qx::cli {
namespace {

namespace fs = std::filesystem;

TEST(ErrorText, AnEmptyMapIsCalledEmpty) {
    EXPECT_EQ(explainedErrorText(conversion::IoError::gaugeRange()), "The map is empty: it has no map bit");
}

TEST(ErrorText, ANumberedErrorGetsTheSystemsDescription) {
    const conversion::IoError error =
        conversion::IoError::system(ENOTDIR, conversion::operation::kCreateDirectory, "blocker/out");
    EXPECT_EQ(explainedErrorText(error), "I/O error " + std::to_string(ENOTDIR) + " (Not a directory)");
}

TEST(ErrorText, NamedErrorsAndOtherKindsKeepTheirText) {
    EXPECT_EQ(
        explainedErrorText(conversion::IoError::system(ENOENT, conversion::operation::kOpenMap, "gone.map")),
        "File not found");
    EXPECT_EQ(
        explainedErrorText(conversion::IoError::system(ENOSPC, conversion::operation::kWriteTemporary, "x")),
        "Disk full");
    EXPECT_EQ(explainedErrorText(conversion::IoError::readBeyondEnd()), "Read beyond end of file");
    EXPECT_EQ(explainedErrorText(conversion::IoError::notRegularFile("a directory")),
              "Not a map file: a directory");
}

#ifndef _WIN32
struct LinkCase {
    const char* what;
    const char* errorPath;  // relative to the scratch directory, as the error names it
    int errnoValue;
    std::string expected;  // "{scratch}" stands for the scratch directory's path
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }

class DanglingLinkTest : public ::testing::TestWithParam<LinkCase> {
protected:
    // dangling -> missing, parent -> missing, good -> real/
    DanglingLinkTest() {
        fs::create_directory(fs::path(scratch / "real"));
        fs::create_symlink("missing", fs::path(scratch / "dangling"));
        fs::create_symlink("gone", fs::path(scratch / "parent"));
        fs::create_symlink("real", fs::path(scratch / "good"));
        fs::create_symlink("loop2", fs::path(scratch / "loop1"));
        fs::create_symlink("loop1", fs::path(scratch / "loop2"));
    }

    qx::testing::ScratchDirectory scratch;
};

TEST_P(DanglingLinkTest, IsNamedAsOne) {
    const LinkCase& c = GetParam();
    const conversion::IoError error = conversion::IoError::system(
        c.errnoValue, conversion::operation::kCreateDirectory, scratch / c.errorPath);
    std::string expected = c.expected;
    if (const auto at = expected.find("{scratch}"); at != std::string::npos)
        expected.replace(at, 9, scratch.path());
    EXPECT_EQ(explainedErrorText(error), expected);
}

const LinkCase kLinkCases[] = {
    {"TheOutputDirectory", "dangling", ENOTDIR, "a dangling symbolic link to missing (I/O error 20)"},
    {"WithATrailingSeparator", "dangling/", ENOTDIR, "a dangling symbolic link to missing (I/O error 20)"},
    {"AMap", "dangling", ENOENT, "a dangling symbolic link to missing (File not found)"},
    {"ADirectoryAbove", "parent/out/x.map", ENOENT,
     "{scratch}/parent is a dangling symbolic link to gone (File not found)"},
    {"ALinkThatLeadsSomewhereIsNoTrouble", "good/x.map", ENOENT, "File not found"},
    {"NoLinkAtAll", "real/x", ENOTDIR, "I/O error 20 (Not a directory)"},
    // Said as ls and cp say it.
    {"ALoopIsNoDanglingLink", "loop1", ELOOP, "I/O error 40 (Too many levels of symbolic links)"},
};

INSTANTIATE_TEST_SUITE_P(Links, DanglingLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A file that gives its size as 0 is empty only when nothing can be read
// from it: the system's files under /proc are read as they are made.
TEST(ErrorText, ASizeOfZeroIsEmptyOnlyWhenNothingIsThere) {
    const qx::testing::ScratchDirectory scratch;
    const std::string empty = scratch.write("empty.map", {});
    const auto textFor = [](const std::string& path) {
        conversion::IoError error = conversion::IoError::gaugeRange();
        error.locate(conversion::operation::kReadMap, path);
        return explainedErrorText(error);
    };
    EXPECT_EQ(textFor(empty), "The map is empty: it has no map bit");
    EXPECT_EQ(textFor("/proc/self/status"),
              "The file gives its size as 0 but is not empty (the system makes it as it is read, as under "
              "/proc): it is not converted");
}
#endif

}  // namespace
}  // namespace qx::cli
