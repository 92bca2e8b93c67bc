// MapErrors::SkipMap: an I/O error gives up its own entry only. The host
// hears of it with the path it happened on, nothing of the map is left, and
// the maps on either side are converted as if it were not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "tests/support/faulty_file_system.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

class ConversionRunSkipMapTest : public ConversionRunTest {
protected:
    ConversionRunSkipMapTest() { options.mapErrors = conversion::MapErrors::SkipMap; }

    // The calls that tell the host of a failed map.
    std::vector<std::string> failures() const {
        std::vector<std::string> found;
        for (const auto& call : host.calls())
            if (call.starts_with("failed:"))
                found.push_back(call);
        return found;
    }

    static std::string failure(const std::string& entry, const std::string& named, const std::string& text) {
        std::string call = "failed:";
        call.append(entry).append(" (").append(named).append("): ").append(text);
        return call;
    }
};

// The path an error names.
enum class Named { Map, Temporary, Output };

struct SkippedMap {
    const char* label;
    std::optional<Bytes> content;  // none: the map is missing
    std::vector<Fault> faults;
    const char* text;
    Named named;
};

void PrintTo(const SkippedMap& c, std::ostream* os) { *os << c.label; }

class ConversionRunSkipsABadMap : public ConversionRunSkipMapTest,
                                  public ::testing::WithParamInterface<SkippedMap> {};

TEST_P(ConversionRunSkipsABadMap, AndConvertsTheMapsOnEitherSide) {
    const SkippedMap& c = GetParam();
    const auto first = addMap("first.map", markedLadderExample());
    const std::string bad = (maps / "bad.map").string();
    if (c.content)
        addMap("bad.map", *c.content);
    const auto last = addMap("last.map", markedLadderExample());
    FaultyFileSystem faulty(conversion::systemFileSystem(), c.faults);
    fileSystem = &faulty;

    run({first, bad, last});

    const std::string named = c.named == Named::Map         ? bad
                              : c.named == Named::Temporary ? (work / conversion::kTempFileName).string()
                                                            : (out / "bad.map").string();
    EXPECT_EQ(failures(), std::vector<std::string>{failure(bad, named, c.text)});
    EXPECT_EQ(faulty.firedCount(), static_cast<int>(c.faults.size()));
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"first.map", "last.map"}));
    EXPECT_EQ(readFile(out / "first.map"), markedLadderExampleConverted());
    EXPECT_EQ(readFile(out / "last.map"), markedLadderExampleConverted());
    EXPECT_FALSE(temporaryFileLeft());
    const auto& calls = host.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "placed"), 2);
    const Transcript ending = closing();
    ASSERT_GE(calls.size(), ending.size());
    EXPECT_EQ(Transcript(calls.end() - static_cast<long>(ending.size()), calls.end()), ending);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConversionRunSkipsABadMap,
    ::testing::Values(SkippedMap{"Missing", std::nullopt, {}, "File not found", Named::Map},
                      // Ends right after a byte 02: the pass fails with its output half written.
                      SkippedMap{
                          "EndsInThePass", hex("00 00 00 14 02"), {}, "Read beyond end of file", Named::Map},
                      // Each map is opened once: the first map's open, then this one's.
                      SkippedMap{"CannotBeOpened",
                                 markedLadderExample(),
                                 {{Operation::OpenRead, EACCES, 2}},
                                 "File access denied",
                                 Named::Map},
                      SkippedMap{"DiskFullInTheTemporaryFile",
                                 markedLadderExample(),
                                 {{Operation::Write, ENOSPC, 2, 20}},
                                 "Disk full",
                                 Named::Temporary},
                      SkippedMap{"MoveIntoPlaceRefused",
                                 markedLadderExample(),
                                 {{Operation::Rename, EACCES, 2}},
                                 "File access denied",
                                 Named::Output}),
    [](const auto& info) { return std::string(info.param.label); });

// The host hears of the failure where the entry broke off; then the entry's
// block ends with an empty line, as every entry's does, and the next one starts.
TEST_F(ConversionRunSkipMapTest, TheFailedEntryEndsItsBlockOfTheLog) {
    const std::string missing = (maps / "gone.map").string();
    const auto old = addMap("old.map", markedLadderExample(19));
    run({missing, old});

    expectTranscript(join({opening(2),
                           entryOpened(1, 2, "gone.map"),
                           {failure(missing, missing, "File not found"), "log:"},
                           entryStart(2, 2, "old.map", 56, 19),
                           refusal("old.map"),
                           closing()}));
}

// The directory is made when the first map is about to be written; when that
// fails, the next map tries again.
TEST_F(ConversionRunSkipMapTest, ADestinationThatCouldNotBeMadeIsTriedAgainForTheNextMap) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    FaultyFileSystem faulty(conversion::systemFileSystem(), {{Operation::CreateDirectories, EACCES, 1}});
    fileSystem = &faulty;

    run({a, b});

    EXPECT_EQ(failures(), std::vector<std::string>{failure(a, asDestDir(out), "File access denied")});
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"b.map"});
    EXPECT_EQ(readFile(out / "b.map"), markedLadderExampleConverted());
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunSkipMapTest, ACancelStillEndsTheRun) {
    const std::string missing = (maps / "gone.map").string();
    const auto a = addMap("a.map", markedLadderExample());
    host.onCall = [this](const std::string& call) {
        if (call.starts_with("failed:"))
            cancelFlag = 1;
    };
    run({missing, a});

    expectTranscript(join({opening(2),
                           entryOpened(1, 2, "gone.map"),
                           {failure(missing, missing, "File not found"), "log:"},
                           cancelledAtEntry(2),
                           closing()}));
    EXPECT_TRUE(namesIn(out).empty());
}

}  // namespace
}  // namespace qx::testing
