// Whole runs on real files: the transcript of every call on the host, and
// what ends up on disk.
#include <gtest/gtest.h>

#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

// Converts one QX2 map into the fixture's destination, out, and checks four things: the output
// bytes, that the source is unchanged, that no temporary file is left in work, and that out holds
// only the output.
TEST_F(ConversionRunTest, ConvertsAQx2MapIntoTheDestination) {
    const auto map = addMap("level.map", markedLadderExample());
    run({map});

    expectTranscript(join({opening(1), entryStart(1, 1, "level.map", 56, 20),
                           conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep,
                                      (out / "level.map").string()),
                           closing()}));
    // Comparing hex strings instead of byte vectors makes a mismatch print as readable text.
    EXPECT_EQ(toHex(readFile(out / "level.map")), toHex(markedLadderExampleConverted()));
    EXPECT_EQ(readFile(map), markedLadderExample());
    EXPECT_FALSE(temporaryFileLeft());
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"level.map"});
}

// markedLadderExample(19) gives maps whose map bit is already 19, which the run reads as QX1 and
// refuses. Neither out nor work may gain a file.
TEST_F(ConversionRunTest, RefusesEveryQx1MapAndWritesNothing) {
    const auto first = addMap("one.map", markedLadderExample(19));
    const auto second = addMap("two.map", markedLadderExample(19));
    run({first, second});

    // An entry whose size equals the previous entry's, 56 after 56 here, starts with
    // sameSizeEntryStart; a changed size uses entryStart.
    expectTranscript(join({opening(2), entryStart(1, 2, "one.map", 56, 19), refusal("one.map"),
                           sameSizeEntryStart(2, 2, "two.map", 56, 19), refusal("two.map"), closing()}));
    EXPECT_TRUE(namesIn(out).empty());
    EXPECT_TRUE(namesIn(work).empty());
}

// With nothing queued, the transcript is just emptyQueue(), and no temporary file is ever made in
// work.
TEST_F(ConversionRunTest, EmptyQueueLogsOneLineOnly) {
    run({});
    expectTranscript(emptyQueue());
    EXPECT_TRUE(namesIn(work).empty());
}

// The destination differs from the source folder, so both entries read the untouched source. The
// second output replaces the first with identical bytes, and the same saved path appears twice.
TEST_F(ConversionRunTest, SamePathQueuedTwiceIsConvertedTwice) {
    const auto map = addMap("level.map", markedLadderExample());
    run({map, map});

    const std::string saved = (out / "level.map").string();
    expectTranscript(
        join({opening(2), entryStart(1, 2, "level.map", 56, 20),
              conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep, saved),
              sameSizeEntryStart(2, 2, "level.map", 56, 20),
              conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep, saved), closing()}));
    EXPECT_EQ(readFile(out / "level.map"), markedLadderExampleConverted());
    EXPECT_EQ(readFile(map), markedLadderExample());
}

// The destination is the map's own folder, so placing the output replaces the source. The second
// entry then reads the converted 52-byte map with bit 19, is refused, and maps ends up holding one
// file.
TEST_F(ConversionRunTest, DestinationInTheSourceDirectoryReplacesTheSource) {
    const auto map = addMap("level.map", markedLadderExample());
    host.destination = asDestDir(maps);
    run({map, map});

    // The second time round the map already is a QX1 map.
    expectTranscript(join({opening(2), entryStart(1, 2, "level.map", 56, 20),
                           conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep, map),
                           entryStart(2, 2, "level.map", 52, 19), refusal("level.map"), closing()}));
    EXPECT_EQ(toHex(readFile(map)), toHex(markedLadderExampleConverted()));
    EXPECT_EQ(namesIn(maps), std::vector<std::string>{"level.map"});
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunTest, MissingDestinationIsCreatedWithItsParents) {
    const auto map = addMap("level.map", markedLadderExample());
    // Neither deeper nor deepest exists before the run; both must be made before the output is
    // placed.
    const fs::path deep = out / "deeper" / "deepest";
    host.destination = asDestDir(deep);
    run({map});

    expectTranscript(join({opening(1), entryStart(1, 1, "level.map", 56, 20),
                           conversion("level.map", ladderExamplePassLines(), kLadderExampleLastStep,
                                      (deep / "level.map").string()),
                           closing()}));
    EXPECT_EQ(readFile(deep / "level.map"), markedLadderExampleConverted());
}

// The run makes the destination when it finds it missing, not only when it
// starts: a folder removed between two maps is made again for the second.
TEST_F(ConversionRunTest, DestinationRemovedBetweenMapsIsMadeAgain) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    // The private temporary directory is out itself. Removing out therefore takes away both b's
    // destination and the place for its temporary file.
    options.temporary = conversion::TemporaryKind::Private;
    options.tempDirectory = out.string();
    host.onCall = [this](const std::string& call) {
        // converted() holding one entry limits the removal to just after a is placed; b's
        // placement leaves out alone.
        if (call == "placed" && host.converted().size() == 1)
            fs::remove_all(out);
    };
    host.recordLooks = false;
    run({a, b});

    const std::vector<std::string> log = host.logLines();
    // The log still ends with doneRule(), so the run went on to its normal end rather than
    // stopping at b.
    EXPECT_EQ(log.back(), conversion::text::doneRule());
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"b.map"});
    EXPECT_EQ(readFile(out / "b.map"), markedLadderExampleConverted());
}

// With map bit 0 the pass logs only the drop at 48 and no bit change, and the output keeps bit 0.
TEST_F(ConversionRunTest, MapBitZeroIsConvertedWithTheBitUnchanged) {
    const auto map = addMap("odd.map", markedLadderExample(0));
    run({map});

    expectTranscript(join({opening(1), entryStart(1, 1, "odd.map", 56, 0),
                           conversion("odd.map", {conversion::text::dropPosition(48)}, kLadderExampleLastStep,
                                      (out / "odd.map").string()),
                           closing()}));
    EXPECT_EQ(toHex(readFile(out / "odd.map")), toHex(markedLadderExampleConverted(0)));
}

// Each output goes to the DestDir in force when it is placed.
TEST_F(ConversionRunTest, DestDirChangedBetweenEntriesTakesEffectForTheNextOutput) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    const fs::path other = scratch / "other";
    // The switch happens at a's placement, so a stays in out and b, placed later, goes to other,
    // which the run makes.
    host.onCall = [&](const std::string& call) {
        if (call == "placed")
            host.destination = asDestDir(other);
    };
    run({a, b});

    expectTranscript(join(
        {opening(2), entryStart(1, 2, "a.map", 56, 20),
         conversion("a.map", ladderExamplePassLines(), kLadderExampleLastStep, (out / "a.map").string()),
         sameSizeEntryStart(2, 2, "b.map", 56, 20),
         conversion("b.map", ladderExamplePassLines(), kLadderExampleLastStep, (other / "b.map").string()),
         closing()}));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"a.map"});
    EXPECT_EQ(namesIn(other), std::vector<std::string>{"b.map"});
}

TEST_F(ConversionRunTest, DestDirChangedDuringThePassIsWhereTheOutputGoes) {
    const auto a = addMap("a.map", markedLadderExample());
    const fs::path other = scratch / "other";
    // The switch happens in the middle of a's pass, at the drop-position line. The output still
    // lands in other, so the destination is read when placing, not when the entry starts.
    host.onCall = [&](const std::string& call) {
        if (call == "log:" + conversion::text::dropPosition(48))
            host.destination = asDestDir(other);
    };
    run({a});

    expectTranscript(join(
        {opening(1), entryStart(1, 1, "a.map", 56, 20),
         conversion("a.map", ladderExamplePassLines(), kLadderExampleLastStep, (other / "a.map").string()),
         closing()}));
    EXPECT_TRUE(namesIn(out).empty());
    EXPECT_EQ(readFile(other / "a.map"), markedLadderExampleConverted());
}

// Whatever stands under the temporary file's name is replaced, never
// written through: not a stale longer file, not a planted link.
TEST_F(ConversionRunTest, TemporaryFileIsCreatedAfresh) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    // The 500-byte stale file is longer than any output. If it were written through instead of
    // replaced, leftover 0xEE bytes would trail a.map, and the exact comparison below would fail.
    writeFile(work / conversion::kTempFileName, Bytes(500, 0xEE));
    const fs::path victim = scratch / "victim.txt";
    writeFile(victim, hex("01 02 03"));
    bool planted = false;
    host.onCall = [&](const std::string& call) {
        // The planted flag limits this to the first placement, so the link stands under the
        // temporary name only while b is converted.
        if (call == "placed" && !planted) {  // plant the link for the second entry
            planted = true;
            std::error_code ignored;
            fs::remove(work / conversion::kTempFileName, ignored);
#ifdef _WIN32
            // Making a link takes a privilege there: another stale file instead.
            writeFile(work / conversion::kTempFileName, Bytes(700, 0xDD));
#else
            fs::create_symlink(victim, work / conversion::kTempFileName);
#endif
        }
    };
    run({a, b});

    EXPECT_EQ(readFile(out / "a.map"), markedLadderExampleConverted());
    EXPECT_EQ(readFile(out / "b.map"), markedLadderExampleConverted());
    // victim keeping its three bytes shows b's temporary file did not write through the link.
    EXPECT_EQ(readFile(victim), hex("01 02 03"));
    // out/b.map must be a regular file, not the planted link moved into place.
    EXPECT_FALSE(fs::is_symlink(out / "b.map"));
    EXPECT_FALSE(temporaryFileLeft());
}

}  // namespace
}  // namespace qx::testing
