// One output per name in a run: an entry whose output would replace the
// conversion of another map of the run, or a map still to come in it, is
// refused and nothing is written for it. Maps are told apart as files, not
// by how their paths are spelt.
#include <gtest/gtest.h>

#include <map>

#include "conversion/log_texts.h"
#include "conversion/path_names.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

enum class Outcome { Converted, RefusedQx1, HoldsOtherConversion, IsLaterMap };

// What a file holds after the run: the map made under that name, as it was
// or converted.
struct Holds {
    std::string map;
    bool converted;
};

struct ClashCase {
    const char* label;
    std::vector<std::string> maps;   // made under the scratch directory, each with bytes of its own
    std::vector<std::string> links;  // "name=target": a symbolic link to one of them
    std::vector<std::string> queue;  // as the user spelt them
    std::string destination;
    std::vector<Outcome> outcomes;       // one per entry
    std::map<std::string, Holds> files;  // every file of the destination, and the maps elsewhere
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.label; }

class ConversionRunClash : public ConversionRunTest, public ::testing::WithParamInterface<ClashCase> {
protected:
    // A map of its own: the ladder example with one byte that names it.
    static Bytes mapNumbered(std::size_t n, bool converted) {
        Bytes bytes = converted ? markedLadderExampleConverted() : markedLadderExample();
        bytes[20] = static_cast<std::uint8_t>(0x70 + n);
        return bytes;
    }

    fs::path root() const { return fs::path(scratch.path()); }
    std::string pathOf(const std::string& relative) const { return (root() / relative).string(); }
};

// The log lines of each entry, from its "File opened" line to the next.
std::vector<std::vector<std::string>> callsByEntry(const std::vector<std::string>& calls) {
    std::vector<std::vector<std::string>> entries;
    for (const auto& call : calls) {
        if (call.starts_with("log:File opened to conversion: "))
            entries.emplace_back();
        if (!entries.empty())
            entries.back().push_back(call);
    }
    return entries;
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_P(ConversionRunClash, PlacesOneOutputPerName) {
    const ClashCase& c = GetParam();
#ifdef _WIN32
    if (!c.links.empty())
        GTEST_SKIP() << "making a symbolic link takes a privilege on Windows";
#endif
    for (std::size_t i = 0; i < c.maps.size(); ++i) {
        makeDirectories((root() / c.maps[i]).parent_path());
        writeFile(root() / c.maps[i], mapNumbered(i, false));
    }
    for (const auto& link : c.links) {
        const auto cut = link.find('=');
        makeDirectories((root() / link.substr(0, cut)).parent_path());
        fs::create_symlink(link.substr(cut + 1), root() / link.substr(0, cut));
    }
    std::vector<std::string> queue;
    for (const auto& entry : c.queue)
        queue.push_back(pathOf(entry));
    const std::string destDir = asDestDir(root() / c.destination);
    host.destination = destDir;

    run(queue);

    const auto entries = callsByEntry(host.calls());
    ASSERT_EQ(entries.size(), c.outcomes.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const std::string name(conversion::fileNameOf(queue[i]));
        const std::string output = destDir + name;
        const auto& calls = entries[i];
        EXPECT_EQ(contains(calls, "placed"), c.outcomes[i] == Outcome::Converted);
        EXPECT_EQ(contains(calls, "refused"), c.outcomes[i] == Outcome::RefusedQx1);
        EXPECT_EQ(contains(calls, "log:" + conversion::text::outputHoldsOtherConversion(name, output)),
                  c.outcomes[i] == Outcome::HoldsOtherConversion);
        EXPECT_EQ(contains(calls, "log:" + conversion::text::outputIsLaterMap(name, output)),
                  c.outcomes[i] == Outcome::IsLaterMap);
        const bool clash =
            c.outcomes[i] == Outcome::HoldsOtherConversion || c.outcomes[i] == Outcome::IsLaterMap;
        EXPECT_EQ(contains(calls, "refused:clash"), clash);
        // Refused before its pass.
        EXPECT_EQ(contains(calls, "log:" + conversion::text::mapBitChanged(19)),
                  c.outcomes[i] == Outcome::Converted);
    }
    for (const auto& [file, holds] : c.files) {
        SCOPED_TRACE(file);
        const auto index =
            static_cast<std::size_t>(std::find(c.maps.begin(), c.maps.end(), holds.map) - c.maps.begin());
        ASSERT_LT(index, c.maps.size());
        EXPECT_EQ(toHex(readFile(root() / file)), toHex(mapNumbered(index, holds.converted)));
    }
    std::set<std::string> expectedInDestination;
    for (const auto& [file, holds] : c.files)
        if (fs::path(file).parent_path() == fs::path(c.destination))
            expectedInDestination.insert(fs::path(file).filename().string());
    const auto names = namesIn(root() / c.destination);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expectedInDestination);
    EXPECT_TRUE(namesIn(work).empty());
}

using enum Outcome;

INSTANTIATE_TEST_SUITE_P(
    Orders, ConversionRunClash,
    ::testing::Values(
        ClashCase{"InPlaceFirst",
                  {"maps/x.map", "extra/x.map"},
                  {},
                  {"maps/x.map", "extra/x.map"},
                  "maps",
                  {Converted, HoldsOtherConversion},
                  {{"maps/x.map", {"maps/x.map", true}}, {"extra/x.map", {"extra/x.map", false}}}},
        ClashCase{"InPlaceSecond",
                  {"maps/x.map", "extra/x.map"},
                  {},
                  {"extra/x.map", "maps/x.map"},
                  "maps",
                  {IsLaterMap, Converted},
                  {{"maps/x.map", {"maps/x.map", true}}, {"extra/x.map", {"extra/x.map", false}}}},
        ClashCase{"TwoFoldersIntoAThird",
                  {"d1/a.map", "d2/a.map"},
                  {},
                  {"d1/a.map", "d2/a.map"},
                  "out",
                  {Converted, HoldsOtherConversion},
                  {{"out/a.map", {"d1/a.map", true}},
                   {"d1/a.map", {"d1/a.map", false}},
                   {"d2/a.map", {"d2/a.map", false}}}},
        // The first map again after the clash: its own conversion is in the way of nothing.
        ClashCase{"FirstMapAgainAfterTheClash",
                  {"d1/a.map", "d2/a.map"},
                  {},
                  {"d1/a.map", "d2/a.map", "d1/a.map"},
                  "out",
                  {Converted, HoldsOtherConversion, Converted},
                  {{"out/a.map", {"d1/a.map", true}}, {"d2/a.map", {"d2/a.map", false}}}},
        // A map converted into its own folder, and another of its name meant
        // for elsewhere: that one may not replace a map still to come.
        ClashCase{"IntoTheFolderOfALaterMap",
                  {"d1/a.map", "d2/a.map"},
                  {},
                  {"d1/a.map", "d2/a.map"},
                  "d2",
                  {IsLaterMap, Converted},
                  {{"d2/a.map", {"d2/a.map", true}}, {"d1/a.map", {"d1/a.map", false}}}},
        ClashCase{"SamePathTwice",
                  {"maps/x.map"},
                  {},
                  {"maps/x.map", "maps/x.map"},
                  "out",
                  {Converted, Converted},
                  {{"out/x.map", {"maps/x.map", true}}, {"maps/x.map", {"maps/x.map", false}}}},
        ClashCase{"SamePathTwiceInPlace",
                  {"maps/x.map"},
                  {},
                  {"maps/x.map", "maps/x.map"},
                  "maps",
                  {Converted, RefusedQx1},
                  {{"maps/x.map", {"maps/x.map", true}}}},
        ClashCase{"OneMapSpeltTwoWays",
                  {"maps/x.map"},
                  {},
                  {"maps/x.map", "maps/./x.map"},
                  "out",
                  {Converted, Converted},
                  {{"out/x.map", {"maps/x.map", true}}, {"maps/x.map", {"maps/x.map", false}}}},
        ClashCase{"OneMapSpeltTwoWaysInPlace",
                  {"maps/x.map"},
                  {},
                  {"maps/../maps/x.map", "maps/x.map"},
                  "maps",
                  {Converted, RefusedQx1},
                  {{"maps/x.map", {"maps/x.map", true}}}},
        ClashCase{"OneMapThroughALink",
                  {"maps/x.map"},
                  {"link/x.map=../maps/x.map"},
                  {"link/x.map", "maps/x.map"},
                  "out",
                  {Converted, Converted},
                  {{"out/x.map", {"maps/x.map", true}}, {"maps/x.map", {"maps/x.map", false}}}},
        ClashCase{"ALinkToALaterMap",
                  {"maps/x.map", "extra/x.map"},
                  {"out/x.map=../maps/x.map"},
                  {"extra/x.map", "maps/x.map"},
                  "out",
                  {IsLaterMap, Converted},
                  {{"out/x.map", {"maps/x.map", true}},
                   {"maps/x.map", {"maps/x.map", false}},
                   {"extra/x.map", {"extra/x.map", false}}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConversionRunTest, AClashIsRefusedBeforeThePassWithItsOwnBlock) {
    const auto mine = addMap("x.map", markedLadderExample());
    const std::string other = scratch.write("extra/x.map", markedLadderExample());
    host.destination = asDestDir(maps);
    run({other, mine});

    expectTranscript(
        join({opening(2), entryStart(1, 2, "x.map", 56, 20),
              clashRefusal("x.map", conversion::text::outputIsLaterMap("x.map", mine)),
              sameSizeEntryStart(2, 2, "x.map", 56, 20),
              conversion("x.map", ladderExamplePassLines(), kLadderExampleLastStep, mine), closing()}));
}

// The destination in force at the move decides: a clash that appears there
// during the pass still keeps the output out, and its temporary file goes.
TEST_F(ConversionRunTest, AClashMetAtTheMoveIsRefusedThere) {
    const auto first = addMap("d1/a.map", markedLadderExample());
    const auto second = addMap("d2/a.map", markedLadderExample());
    const fs::path other(scratch / "other");
    bool moved = false;
    host.onCall = [&](const std::string& call) {
        if (call == "placed") {
            host.destination = asDestDir(other);
        } else if (call == "log:" + conversion::text::dropPosition(48) &&
                   host.destination == asDestDir(other)) {
            host.destination = asDestDir(out);
            moved = true;
        }
    };
    run({first, second});

    ASSERT_TRUE(moved);
    const std::string output = asDestDir(out) + "a.map";
    const auto lines = host.logLines();
    const auto reason =
        std::find(lines.begin(), lines.end(), conversion::text::outputHoldsOtherConversion("a.map", output));
    ASSERT_NE(reason, lines.end());
    EXPECT_EQ(*(reason - 1), conversion::text::dropPosition(48));
    EXPECT_EQ(*(reason + 1), conversion::text::kNothingWritten);
    EXPECT_EQ(readFile(out / "a.map"), markedLadderExampleConverted());
    EXPECT_FALSE(pathExists(other));
    EXPECT_FALSE(temporaryFileLeft());
}

}  // namespace
}  // namespace qx::testing
