// The backup controls and names of GNU cp and mv.
#include <gtest/gtest.h>

#include "conversion/backup_names.h"

namespace qx {
namespace {

struct ControlWord {
    const char* word;
    std::optional<conversion::BackupControl> control;
    bool ambiguous;
};

class BackupControlWords : public ::testing::TestWithParam<ControlWord> {};

TEST_P(BackupControlWords, NameTheirControl) {
    const auto found = conversion::backupControlNamed(GetParam().word);
    EXPECT_EQ(found.control, GetParam().control) << GetParam().word;
    EXPECT_EQ(found.ambiguous, GetParam().ambiguous) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupControlWords,
    ::testing::Values(ControlWord{"none", conversion::BackupControl::None, false},
                      ControlWord{"off", conversion::BackupControl::None, false},
                      ControlWord{"numbered", conversion::BackupControl::Numbered, false},
                      ControlWord{"t", conversion::BackupControl::Numbered, false},
                      ControlWord{"existing", conversion::BackupControl::Existing, false},
                      ControlWord{"nil", conversion::BackupControl::Existing, false},
                      ControlWord{"simple", conversion::BackupControl::Simple, false},
                      ControlWord{"never", conversion::BackupControl::Simple, false},
                      // Starts of a word, as GNU takes them.
                      ControlWord{"num", conversion::BackupControl::Numbered, false},
                      ControlWord{"ex", conversion::BackupControl::Existing, false},
                      ControlWord{"s", conversion::BackupControl::Simple, false},
                      ControlWord{"of", conversion::BackupControl::None, false},
                      ControlWord{"n", std::nullopt, true},
                      ControlWord{"ne", conversion::BackupControl::Simple, false},
                      ControlWord{"ni", conversion::BackupControl::Existing, false},
                      ControlWord{"no", conversion::BackupControl::None, false},
                      ControlWord{"", std::nullopt, false}, ControlWord{"numberedx", std::nullopt, false},
                      ControlWord{"Simple", std::nullopt, false}));

struct NameCase {
    const char* label;
    conversion::BackupControl control;
    const char* suffix;
    std::vector<std::string> names;
    const char* expected;
    bool replacesOlder;  // a simple backup stands where an older one may be
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class BackupFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupFileNames, FollowTheControl) {
    const NameCase& c = GetParam();
    const conversion::BackupName backup = backupFileName("x.map", c.control, c.suffix, c.names);
    EXPECT_EQ(backup.fileName, c.expected);
    EXPECT_EQ(backup.replacesOlder, c.replacesOlder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupFileNames,
    ::testing::Values(
        NameCase{
            "SimpleTakesTheSuffix", conversion::BackupControl::Simple, "~", {"x.map.~4~"}, "x.map~", true},
        NameCase{"NumberedStartsAtOne",
                 conversion::BackupControl::Numbered,
                 "~",
                 {"x.map", "x.map~"},
                 "x.map.~1~",
                 false},
        NameCase{"NumberedFollowsTheHighest",
                 conversion::BackupControl::Numbered,
                 "~",
                 {"x.map.~9~", "x.map.~10~", "x.map.~2~"},
                 "x.map.~11~",
                 false},
        NameCase{"OnlyItsOwnNumbersCount",
                 conversion::BackupControl::Numbered,
                 "~",
                 {"y.map.~7~", "x.map.~01~", "x.map.~2x~", "x.map.~~", "x.mapx.~5~", "x.map.~3"},
                 "x.map.~1~",
                 false},
        NameCase{"ExistingWithoutNumbersIsSimple",
                 conversion::BackupControl::Existing,
                 ".bak",
                 {"x.map.bak"},
                 "x.map.bak",
                 true},
        NameCase{"ExistingWithNumbersIsNumbered",
                 conversion::BackupControl::Existing,
                 ".bak",
                 {"x.map.~1~"},
                 "x.map.~2~",
                 false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx
