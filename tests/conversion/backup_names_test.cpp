// The backup controls and names of GNU cp and mv.
#include <gtest/gtest.h>

#include "conversion/backup_names.h"

namespace qx {
namespace {

struct ControlWord {
    const char* word;
    std::optional<BackupControl> control;
    bool ambiguous;
};

class BackupControlWords : public ::testing::TestWithParam<ControlWord> {};

TEST_P(BackupControlWords, NameTheirControl) {
    const auto found = backupControlNamed(GetParam().word);
    EXPECT_EQ(found.control, GetParam().control) << GetParam().word;
    EXPECT_EQ(found.ambiguous, GetParam().ambiguous) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupControlWords,
    ::testing::Values(ControlWord{"none", BackupControl::None, false}, ControlWord{"off", BackupControl::None, false},
                      ControlWord{"numbered", BackupControl::Numbered, false},
                      ControlWord{"t", BackupControl::Numbered, false},
                      ControlWord{"existing", BackupControl::Existing, false},
                      ControlWord{"nil", BackupControl::Existing, false},
                      ControlWord{"simple", BackupControl::Simple, false},
                      ControlWord{"never", BackupControl::Simple, false},
                      // Starts of a word, as GNU takes them.
                      ControlWord{"num", BackupControl::Numbered, false},
                      ControlWord{"ex", BackupControl::Existing, false},
                      ControlWord{"s", BackupControl::Simple, false}, ControlWord{"of", BackupControl::None, false},
                      ControlWord{"n", std::nullopt, true}, ControlWord{"ne", BackupControl::Simple, false},
                      ControlWord{"ni", BackupControl::Existing, false},
                      ControlWord{"no", BackupControl::None, false},
                      ControlWord{"", std::nullopt, false}, ControlWord{"numberedx", std::nullopt, false},
                      ControlWord{"Simple", std::nullopt, false}));

struct NameCase {
    const char* label;
    BackupControl control;
    const char* suffix;
    std::vector<std::string> names;
    const char* expected;
    bool replacesOlder;  // a simple backup stands where an older one may be
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class BackupFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupFileNames, FollowTheControl) {
    const NameCase& c = GetParam();
    const BackupName backup = backupFileName("x.map", c.control, c.suffix, c.names);
    EXPECT_EQ(backup.fileName, c.expected);
    EXPECT_EQ(backup.replacesOlder, c.replacesOlder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupFileNames,
    ::testing::Values(
        NameCase{"SimpleTakesTheSuffix", BackupControl::Simple, "~", {"x.map.~4~"}, "x.map~", true},
        NameCase{"NumberedStartsAtOne", BackupControl::Numbered, "~", {"x.map", "x.map~"}, "x.map.~1~", false},
        NameCase{"NumberedFollowsTheHighest", BackupControl::Numbered, "~", {"x.map.~9~", "x.map.~10~", "x.map.~2~"},
                 "x.map.~11~", false},
        NameCase{"OnlyItsOwnNumbersCount", BackupControl::Numbered, "~",
                 {"y.map.~7~", "x.map.~01~", "x.map.~2x~", "x.map.~~", "x.mapx.~5~", "x.map.~3"}, "x.map.~1~", false},
        NameCase{"ExistingWithoutNumbersIsSimple", BackupControl::Existing, ".bak", {"x.map.bak"}, "x.map.bak", true},
        NameCase{"ExistingWithNumbersIsNumbered", BackupControl::Existing, ".bak", {"x.map.~1~"}, "x.map.~2~", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx
