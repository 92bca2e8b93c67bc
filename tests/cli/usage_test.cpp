// Usage errors, --version and --help.
#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// One bad command line, plus a fragment its error message must contain.
struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    const char* explanation;  // part of the message on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// A usage error is refused before any work: status 2, empty standard output, a message prefixed
// "qx2qx1: " that names the problem and points to --help.
TEST_P(UsageErrorTest, ExitsWithStatusTwoAndTouchesNothing) {
    const UsageCase& c = GetParam();
    ScratchDirectory folder;
    folder.write("example.map", ladderExample());

    const ProcessResult result = runQx2qx1(c.arguments, {.workingDirectory = folder.path()});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("qx2qx1: ")) << result.err;
    EXPECT_NE(result.err.find(c.explanation), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    // Not even the output directory out may be created.
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"example.map"}));
}

// Covers a missing -o or FILE, unknown long and short options, -o with no value, an empty -o (also
// under --check), --check combined with --keep-going, and an empty FILE argument.
INSTANTIATE_TEST_SUITE_P(
    BadCommandLines, UsageErrorTest,
    ::testing::Values(UsageCase{"NoOutputDirectory", {"example.map"}, "--output-dir"},
                      UsageCase{"NoFile", {"-o", "out"}, "FILE"},
                      UsageCase{"UnknownLongOption", {"--bogus", "-o", "out", "example.map"}, "--bogus"},
                      UsageCase{"UnknownShortOption", {"-x", "-o", "out", "example.map"}, "-x"},
                      UsageCase{"OutputDirectoryWithoutValue", {"example.map", "-o"}, "-o"},
                      UsageCase{"EmptyOutputDirectory", {"-o", "", "example.map"}, "empty"},
                      UsageCase{
                          "CheckWithEmptyOutputDirectory", {"--check", "-o", "", "example.map"}, "empty"},
                      UsageCase{"CheckWithKeepGoing", {"--check", "--keep-going", "example.map"}, "excludes"},
                      UsageCase{"EmptyFile", {"-o", "out", "example.map", ""}, "FILE argument is empty"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(VersionTest, PrintsTheProjectVersion) {
    const ProcessResult result = runQx2qx1({"--version"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    // QX2QX1_EXPECTED_VERSION must be a string literal, since it is joined to the adjacent
    // literals at compile time.
    EXPECT_EQ(result.out, "qx2qx1 " QX2QX1_EXPECTED_VERSION "\n");
    EXPECT_EQ(result.err, "");
}

// Help goes to standard output with status 0 and must mention every option, the temporary file,
// the three handled signals and each listed exit status.
TEST(HelpTest, ExplainsOptionsExitStatusesAndTheTemporaryFile) {
    const ProcessResult result = runQx2qx1({"--help"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The padded forms such as "  130 " match exit status entries in a list rather than digits
    // inside other text; "PATH: TEXT" is the value form shown for -o.
    for (const char* needle : {"-o,--output-dir", "-q,--quiet", "-k,--keep-going", "--check", "--version",
                               "--help", "FILE", "temporary file", "SIGINT", "SIGTERM", "SIGHUP",
                               "Exit status", "  0 ", "  1 ", "  2 ", "  130 ", "PATH: TEXT"})
        EXPECT_NE(result.out.find(needle), std::string::npos) << "missing " << needle << " in\n"
                                                              << result.out;
}

}  // namespace
}  // namespace qx::testing
