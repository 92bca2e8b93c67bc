// `qx2qx1 --check -o DIR` and `qx2qx1 -k -o DIR` over the same maps: the
// check's verdict on each map is what the run then does with it.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/log_lines.h"
#include "tests/support/qx2qx1_process.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_files.h"
#ifndef _WIN32
#include <unistd.h>

#include "tests/support/fuse_mount.h"
#endif

namespace qx::testing {
namespace {

// Names in a row's paths under "S/" lie on an exFAT stick.
constexpr const char* kStick = "S/";

// The paths are relative to the scratch folder. The maps are listed in command-line order, and a
// path may repeat. There is one verdict per map, and the check and the run must both produce it.
struct AgreementRow {
    const char* label;
    std::vector<std::pair<std::string, Bytes>> files;
    std::string outputDir;
    std::vector<std::string> maps;
    // Per map: "convert", "clash", "refuse" or "fail".
    std::vector<std::string> verdicts;
};

void PrintTo(const AgreementRow& row, std::ostream* os) { *os << row.label; }

// Only rows that use the stick make SetUp mount the exFAT image.
bool usesStick(const AgreementRow& row) {
    for (const auto& [path, bytes] : row.files)
        if (path.starts_with(kStick))
            return true;
    return false;
}

// A map the pass stops on: the file ends inside a ladder's signature.
Bytes cutMap() { return Bytes{0x00, 0x00, 0x00, 0x14, 0x02, 0x00}; }

// The run's log, one verdict per "File opened" block; a map that failed
// leaves its block without a saved or refused line.
std::vector<std::string> runVerdicts(const std::string& log) {
    // Each opening line starts a block with the verdict "fail". A later saved, not-saved or
    // already-QX1 line in the same block overwrites it. Lines before the first opening are
    // skipped, so they cannot touch a verdict.
    std::vector<std::string> verdicts;
    for (const std::string& line : linesOf(log)) {
        if (line.starts_with("File opened to conversion: "))
            verdicts.push_back("fail");
        else if (verdicts.empty())
            continue;
        else if (line.starts_with("File saved to: "))
            verdicts.back() = "convert";
        else if (line.find(" is not saved: ") != std::string::npos)
            verdicts.back() = "clash";
        else if (line.find(" is already in QX1 mapper format!") != std::string::npos)
            verdicts.back() = "refuse";
    }
    return verdicts;
}

// There is one verdict per result line. A failure is matched by prefix because its reason follows,
// as in "  result: would fail: File not found.".
std::vector<std::string> checkVerdicts(const std::string& report) {
    std::vector<std::string> verdicts;
    for (const std::string& line : linesOf(report)) {
        if (line == "  result: would convert")
            verdicts.push_back("convert");
        else if (line == "  result: would clash")
            verdicts.push_back("clash");
        else if (line == "  result: would be refused")
            verdicts.push_back("refuse");
        else if (line.starts_with("  result: would fail"))
            verdicts.push_back("fail");
    }
    return verdicts;
}

class CheckAgreesTest : public ::testing::TestWithParam<AgreementRow> {
protected:
    // A row that uses the stick is skipped when FuseMount reports what is missing. Otherwise the
    // exFAT image is mounted and folder/S is linked to it, so paths under "S/" land on the stick.
    // exFAT matches names without regard to case, which the stick rows rely on.
    void SetUp() override {
        if (!usesStick(GetParam()))
            return;
#ifdef _WIN32
        GTEST_SKIP() << "no FUSE stick on Windows";
#else
        if (const std::string missing = FuseMount::missing(FuseImage::exfat); !missing.empty())
            GTEST_SKIP() << missing;
        stick_.emplace(FuseImage::exfat);
        ASSERT_EQ(::symlink(stick_->path().c_str(), (folder / "S").c_str()), 0);
#endif
    }

    // The row's maps go after the given options, so the check and the run get the same maps in the
    // same order.
    ProcessResult run(std::vector<std::string> arguments) {
        for (const std::string& map : GetParam().maps)
            arguments.push_back(map);
        return runQx2qx1(arguments, {.workingDirectory = folder.path()});
    }

    // Declared first, gone last: the stick's link lies in it.
    ScratchDirectory folder;
#ifndef _WIN32
    // Stays empty for rows that use no stick.
    std::optional<FuseMount> stick_;
#endif
};

// The check runs first, so the run's output cannot affect it. The run then sees the same files.
// The verdict lists must match the row, and the two exit statuses must match each other.
TEST_P(CheckAgreesTest, CheckSaysWhatTheRunDoes) {
    const AgreementRow& row = GetParam();
    for (const auto& [path, bytes] : row.files) {
        // This is the parent folder: "d1/a.map" gives "d1", and "S/keep" gives the stick link "S".
        // Every row path contains a '/'.
        makeDirectories(folder / path.substr(0, path.rfind('/')));
        writeFile(folder / path, bytes);
    }

    const ProcessResult check = run({"--check", "-o", row.outputDir});
    const ProcessResult conversion = run({"-k", "-o", row.outputDir});

    EXPECT_EQ(checkVerdicts(check.out), row.verdicts) << check.out;
    EXPECT_EQ(runVerdicts(conversion.out), row.verdicts) << conversion.out << conversion.err;
    EXPECT_EQ(check.status, conversion.status);
}

// Some rows traced: in TwoMapsOfOneName, d1/a.map fills out/a.map and d2/a.map then clashes. The
// same file named twice converts both times. A refused QX1 map leaves its name free for a later
// QX2 map. With -o d1, a map in d1 is its own output, and a same-named map from elsewhere clashes
// whichever comes first.
const std::vector<AgreementRow> kRows = {
    {"FailingMapBeforeAMapOfItsName",
     {{"d1/a.map", cutMap()}, {"d2/a.map", plainQx2Map()}},
     "out",
     {"d1/a.map", "d2/a.map"},
     {"fail", "convert"}},
    {"TwoMapsOfOneName",
     {{"d1/a.map", ladderExample()}, {"d2/a.map", plainQx2Map()}},
     "out",
     {"d1/a.map", "d2/a.map"},
     {"convert", "clash"}},
    {"OneMapNamedTwice",
     {{"d1/a.map", ladderExample()}},
     "out",
     {"d1/a.map", "d1/a.map"},
     {"convert", "convert"}},
    {"Qx1MapBeforeAQx2MapOfItsName",
     {{"d1/x.map", qx1Map()}, {"d2/x.map", plainQx2Map()}},
     "out",
     {"d1/x.map", "d2/x.map"},
     {"refuse", "convert"}},
    {"Qx2MapBeforeAQx1MapOfItsName",
     {{"d1/x.map", qx1Map()}, {"d2/x.map", plainQx2Map()}},
     "out",
     {"d2/x.map", "d1/x.map"},
     {"convert", "refuse"}},
    {"InPlaceBeforeAnotherMapOfItsName",
     {{"d1/a.map", ladderExample()}, {"d2/a.map", plainQx2Map()}},
     "d1",
     {"d1/a.map", "d2/a.map"},
     {"convert", "clash"}},
    {"AnotherMapOfItsNameBeforeInPlace",
     {{"d1/a.map", ladderExample()}, {"d2/a.map", plainQx2Map()}},
     "d1",
     {"d2/a.map", "d1/a.map"},
     {"clash", "convert"}},
#ifdef _WIN32
    // The system's folders ignore case beyond A to Z.
    {"NamesOfOneLetterInTwoCases",
     {{"d1/\xC4\x84.map", ladderExample()}, {"d2/\xC4\x85.map", plainQx2Map()}},
     "out",
     {"d1/\xC4\x84.map", "d2/\xC4\x85.map"},
     {"convert", "clash"}},
#else
    // A folder of its own rule: case counts.
    {"NamesInTwoCases",
     {{"d1/A.map", ladderExample()}, {"d2/a.map", plainQx2Map()}},
     "out",
     {"d1/A.map", "d2/a.map"},
     {"convert", "convert"}},
    {"NamesInTwoCasesOnAStick",
     {{"d1/A.map", ladderExample()}, {"d2/a.map", plainQx2Map()}, {"S/keep", {}}},
     "S/out",
     {"d1/A.map", "d2/a.map"},
     {"convert", "clash"}},
    {"InPlaceOnAStickBeforeItsNameInAnotherCase",
     {{"S/dst/A.map", ladderExample()}, {"p/a.map", plainQx2Map()}},
     "S/dst",
     {"S/dst/A.map", "p/a.map"},
     {"convert", "clash"}},
    {"ItsNameInAnotherCaseBeforeInPlaceOnAStick",
     {{"S/dst/A.map", ladderExample()}, {"p/a.map", plainQx2Map()}},
     "S/dst",
     {"p/a.map", "S/dst/A.map"},
     {"clash", "convert"}},
#endif
};

// The label becomes the test name.
INSTANTIATE_TEST_SUITE_P(Rows, CheckAgreesTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx::testing
