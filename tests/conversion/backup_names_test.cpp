// The backup controls and names of GNU cp and mv.
#include <gtest/gtest.h>

#include "conversion/backup_names.h"

namespace qx {
namespace {

// One word given as the backup control, with the control it must name. An empty control and a
// false `ambiguous` mean the word names no control at all.
struct ControlWord {
    const char* word;
    std::optional<conversion::BackupControl> control;
    // Set only where the word starts more than one control word, as "n" starts "none", "nil",
    // "never" and "numbered".
    bool ambiguous;
};

class BackupControlWords : public ::testing::TestWithParam<ControlWord> {};

// Both the control and the ambiguity flag are checked, so an ambiguous word must not also name a
// control.
TEST_P(BackupControlWords, NameTheirControl) {
    const auto found = conversion::backupControlNamed(GetParam().word);
    EXPECT_EQ(found.control, GetParam().control) << GetParam().word;
    EXPECT_EQ(found.ambiguous, GetParam().ambiguous) << GetParam().word;
}

// Each control has two words: "t" means Numbered, "nil" Existing, "never" Simple. A start of a
// word is taken when just one word begins with it: "ne" can only be "never", so Simple, and "ni"
// can only be "nil", so Existing. The empty word, a word with letters added ("numberedx") and a
// word in another case ("Simple") name nothing, and none of them counts as ambiguous.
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

// `names` lists what is already in the folder, and `expected` is the backup name that must be
// chosen given those names.
struct NameCase {
    const char* label;
    conversion::BackupControl control;
    const char* suffix;
    std::vector<std::string> names;
    const char* expected;
    bool replacesOlder;  // a simple backup stands where an older one may be
    conversion::NameRule rule = conversion::NameRule::Exact;
    // SIZE_MAX puts no limit on how long a name the folder takes.
    std::size_t longestName = SIZE_MAX;
    // The same name is assumed for every case that gives no other.
    const char* fileName = "x.map";
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class BackupFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupFileNames, FollowTheControl) {
    const NameCase& c = GetParam();
    // Every field of the case is passed, so the defaults above decide the name rule, the length
    // limit and the file name when a case leaves them out.
    const conversion::BackupName backup =
        backupFileName(c.fileName, c.control, c.suffix, c.names, c.rule, c.longestName);
    EXPECT_EQ(backup.fileName, c.expected);
    EXPECT_EQ(backup.replacesOlder, c.replacesOlder);
}

// Numbers are compared as numbers: with 9, 10 and 2 present the next is 11. Only names of the
// exact form "x.map.~N~" count, so a leading zero, "2x", an empty number, another stem or a
// missing closing "~" are all ignored and numbering starts at 1. Existing goes Numbered only when
// a numbered backup is there, whatever the suffix. Ignoring case, "X.MAP.~1~" and "x.Map.~3~"
// count, giving 4, but "\xC4\x84.map.~9~" does not, since its first letter is not an x. For the
// length cases, "x.map.~1~" is 9 bytes: over 9 less 1, so it becomes "x.map~", but within 10 less
// 1 it fits.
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
                 false},
        // Where the folder ignores case, a backup of its name in another case is its own.
        NameCase{"NumbersInAnotherCaseCountWhereTheFolderIgnoresIt",
                 conversion::BackupControl::Numbered,
                 "~",
                 {"X.MAP.~1~", "x.Map.~3~", "\xC4\x84.map.~9~"},
                 "x.map.~4~",
                 false,
                 conversion::NameRule::IgnoresCase},
        NameCase{"ExistingSeesNumbersInAnotherCase",
                 conversion::BackupControl::Existing,
                 "~",
                 {"X.map.~1~"},
                 "x.map.~2~",
                 false,
                 conversion::NameRule::IgnoresCase},
        NameCase{"AnotherCaseIsAnotherNameWhereCaseCounts",
                 conversion::BackupControl::Existing,
                 "~",
                 {"X.map.~1~"},
                 "x.map~",
                 true},
        NameCase{"LettersBeyondAToZ",
                 conversion::BackupControl::Numbered,
                 "~",
                 {"\xC4\x84.map.~2~"},
                 "\xC4\x85.map.~3~",
                 false,
                 conversion::NameRule::IgnoresCase,
                 SIZE_MAX,
                 "\xC4\x85.map"},
        // A numbered name longer than the folder takes, less one byte, is
        // shortened as cp shortens it: the file's name ending in "~", its last
        // byte given up for it where the name is within a byte of the longest.
        NameCase{"TooLongANumberedNameEndsInATilde",
                 conversion::BackupControl::Numbered,
                 "~",
                 {},
                 "x.map~",
                 false,
                 conversion::NameRule::Exact,
                 9},
        NameCase{"TooLongANumberedNameGivesUpItsLastByte",
                 conversion::BackupControl::Numbered,
                 "~",
                 {},
                 "abcde.ma~",
                 false,
                 conversion::NameRule::Exact,
                 10,
                 "abcde.map"},
        NameCase{"ANumberedNameThatFits",
                 conversion::BackupControl::Numbered,
                 "~",
                 {},
                 "x.map.~1~",
                 false,
                 conversion::NameRule::Exact,
                 10}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qx
