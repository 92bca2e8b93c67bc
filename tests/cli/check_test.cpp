// `qx2qx1 --check FILE...`: a report of what a run would do, with nothing written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"

namespace qx::testing {
namespace {

// The report's paragraph about one file: from its path line to the blank line.
std::string paragraphOf(const std::string& report, const std::string& path) {
    // The result runs from the first "path\n" up to and including the newline that ends the
    // paragraph's last line. If no blank line follows, it runs to the end of the report. For "a\n
    // result: x\n\nb\n" and "a", the result is "a\n  result: x\n". A path not found yields a
    // placeholder, so EXPECT_EQ fails and shows which path it was.
    const std::size_t start = report.find(path + "\n");
    if (start == std::string::npos)
        return "(no paragraph for " + path + ")";
    const std::size_t end = report.find("\n\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

class CheckTest : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments) {
        return runQx2qx1(arguments, {.workingDirectory = folder.path()});
    }

    ScratchDirectory folder;
};

// The five files cover five cases: one converts, one is refused, one converts with a warning, one
// is cut short, and one was never written. The last two fail, so the status is 1. The report goes
// to stdout only, and the folder listing must not change.
TEST_F(CheckTest, ReportsEveryFileAndFailsWhenOneWouldFail) {
    folder.write("example.map", ladderExample());
    folder.write("old.map", qx1Map());
    // The second 02 starts a signature that the scan does not see: its first byte went
    // to the attempt begun by the first 02.
    const Bytes head{0x00, 0x00, 0x00, 0x14, 0x02, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    // The 13-byte head is copied over the start of 60 zero bytes. The output size of 60 then shows
    // that nothing was dropped.
    Bytes missed(60, 0x00);
    std::copy(head.begin(), head.end(), missed.begin());
    folder.write("missed.map", missed);
    folder.write("cut.map", Bytes{0x00, 0x00, 0x00, 0x14, 0x02, 0x00});
    const auto before = folder.tree();

    const ProcessResult result =
        run({"--check", "example.map", "old.map", "missed.map", "cut.map", "missing.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(paragraphOf(result.out, "example.map"),
              "example.map\n"
              "  map bit: 20\n"
              "  action: convert (map bit 20 becomes 19)\n"
              "  drop: 4 bytes at offset 48\n"
              "  output size: 52 bytes\n"
              "  result: would convert\n");
    EXPECT_EQ(paragraphOf(result.out, "old.map"),
              "old.map\n"
              "  map bit: 19\n"
              "  action: refuse (already in QX1 format)\n"
              "  result: would be refused\n");

    const std::string missedReport = paragraphOf(result.out, "missed.map");
    EXPECT_NE(missedReport.find("\n  Warning: "), std::string::npos) << missedReport;
    // Counting from 0, the head's two 0x02 bytes are at offsets 4 and 5. The warning points at the
    // second one.
    EXPECT_NE(missedReport.find("offset 5 "), std::string::npos) << missedReport;
    EXPECT_EQ(missedReport.find("drop:"), std::string::npos) << missedReport;
    EXPECT_NE(missedReport.find("  output size: 60 bytes\n  result: would convert\n"), std::string::npos)
        << missedReport;

    EXPECT_NE(paragraphOf(result.out, "cut.map").find("  result: would fail: Read beyond end of file.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(paragraphOf(result.out, "missing.map"),
              "missing.map\n"
              "  result: would fail: File not found.\n");
    // missed.map counts as converting, so only cut.map and missing.map fail.
    EXPECT_TRUE(result.out.ends_with("\n5 file(s) checked, 2 would fail.\n")) << result.out;
    EXPECT_EQ(folder.tree(), before) << "a check writes nothing";
}

// Nothing fails, so the status is 0. The listing still holds only the two inputs.
TEST_F(CheckTest, SucceedsWhenEveryFileWouldConvertOrBeRefused) {
    folder.write("example.map", ladderExample());
    folder.write("old.map", qx1Map());

    const ProcessResult result = run({"--check", "example.map", "old.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.ends_with("\n2 file(s) checked, 0 would fail.\n")) << result.out;
    EXPECT_EQ(folder.tree(), (std::set<std::string>{"example.map", "old.map"}));
}

// Two different maps of one name: whichever folder a run converts them into,
// one of them is refused, which fails the run. One map named twice is fine.
TEST_F(CheckTest, ReportsTwoMapsOfOneNameAsAClash) {
    folder.write("d1/a.map", ladderExample());
    folder.write("d2/a.map", plainQx2Map());
    folder.write("d3/a.map", qx1Map());

    // d3/a.map is refused, so it clashes with nothing. d1/./a.map is the same file as d1/a.map.
    // Only d2/a.map is a second map of that name, so one of the four fails.
    const ProcessResult result = run({"--check", "d1/a.map", "d3/a.map", "d1/./a.map", "d2/a.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(paragraphOf(result.out, "d2/a.map"),
              "d2/a.map\n"
              "  map bit: 20\n"
              "  action: convert (map bit 20 becomes 19)\n"
              "  output size: 10 bytes\n"
              "  clash: d1/a.map is another map of this file name; converted into one folder, one of the two "
              "is refused\n"
              "  result: would clash\n");
    // find equal to rfind means the clash text appears once: d1/./a.map is not reported against
    // d1/a.map.
    EXPECT_EQ(result.out.find("d1/a.map is another"), result.out.rfind("d1/a.map is another")) << result.out;
    EXPECT_TRUE(result.out.ends_with("\n4 file(s) checked, 1 would fail.\n")) << result.out;
}

// -q removes the whole report but keeps the exit status 1 for the cut file.
TEST_F(CheckTest, QuietKeepsOnlyTheExitStatus) {
    folder.write("cut.map", Bytes{0x00, 0x00, 0x00, 0x14, 0x02});

    const ProcessResult result = run({"--check", "-q", "cut.map"});

    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace qx::testing
