// The expansion of FILE arguments with wildcards, as qx2qx1.exe does it for
// cmd.exe, over a listing given by the test.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/wildcards.h"

namespace qx::cli {
namespace {

using Names = std::vector<std::string>;

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name << " ~ " << c.pattern; }

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesAsWindowsNamesMatch) {
    EXPECT_EQ(matchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches);
}

const MatchCase kMatchCases[] = {
    {"a.map", "*.map", true},
    {"A.MAP", "*.map", true},
    {"a.mapx", "*.map", false},  // what Windows' own matching finds through the 8.3 name
    {"a.map.bak", "*.map", false},
    {".map", "*.map", true},
    {"ab.map", "?.map", false},
    {"a.map", "?.map", true},
    {"level1.map", "level?.map", true},
    {"aXbXc", "a*b*c", true},
    {"abcbd", "a*bd", true},  // the first "b" is not the one that matches
    {"abc", "a*b", false},
    {"anything", "*", true},
    {"", "*", true},
    {"\xC5\xBC.map", "?.map", true},  // one character, two bytes
};

INSTANTIATE_TEST_SUITE_P(Patterns, WildcardMatchTest, ::testing::ValuesIn(kMatchCases));

TEST(WildcardTest, OnlyTheLastPartIsAPattern) {
    EXPECT_TRUE(hasWildcard("maps\\*.map"));
    EXPECT_TRUE(hasWildcard("C:?.map"));
    EXPECT_FALSE(hasWildcard("maps*\\a.map"));
    EXPECT_FALSE(hasWildcard("maps/a.map"));
}

// A listing of a few directories, writing down which were asked for.
class FakeListing {
public:
    std::map<std::string, Names> directories = {
        {"maps\\", {"b.map", "A.map", "c.txt", "a2.map"}},
        {"", {"z.map", "y.map"}},
        {"D:", {"d.map"}},
    };
    Names asked;

    FileLister lister() {
        return [this](const std::string& directory) {
            asked.push_back(directory);
            const auto found = directories.find(directory);
            return found == directories.end() ? Names{} : found->second;
        };
    }
};

TEST(WildcardTest, EachPatternBecomesItsMatchesInNameOrderInItsPlace) {
    FakeListing listing;
    const WildcardExpansion expansion =
        expandWildcards({"first.map", "maps\\*.map", "*.map", "D:*.map", "last.map"}, listing.lister());
    EXPECT_FALSE(expansion.unmatched);
    EXPECT_EQ(expansion.files, (Names{"first.map", "maps\\A.map", "maps\\a2.map", "maps\\b.map", "y.map",
                                      "z.map", "D:d.map", "last.map"}));
    EXPECT_EQ(listing.asked, (Names{"maps\\", "", "D:"})) << "plain names are not looked up";
}

TEST(WildcardTest, APatternThatMatchesNothingIsNamed) {
    FakeListing listing;
    const WildcardExpansion expansion =
        expandWildcards({"maps\\*.map", "maps\\*.sav", "nowhere\\*.map"}, listing.lister());
    ASSERT_TRUE(expansion.unmatched);
    EXPECT_EQ(*expansion.unmatched, "maps\\*.sav");
}

}  // namespace
}  // namespace qx::cli
