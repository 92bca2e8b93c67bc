// Cancelling a run at each place it can take effect. The flag is set from
// the host, as the window's "Cancel operation" would: at a chosen look of
// the run at it, or right away while the run is on some other call (the
// window sets it from its own thread).
#include <gtest/gtest.h>

#include "conversion/log_texts.h"
#include "tests/conversion/run_fixture.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace expect;

class ConversionRunCancelTest : public ConversionRunTest {
protected:
    ConversionRunCancelTest() {
        host.recordLooks = true;
        // Looks during the pass over ladderMap at offsets 0, 16, 32 and 48.
        options.tuning.checkpointInterval = 16;
    }

    // The n-th look of the run at the flag finds it set.
    void cancelAtLook(int n) {
        host.onCall = [this, n](const std::string& call) {
            if (call == "look" && host.looks() == n)
                cancelFlag = 1;
        };
    }
    // The flag goes up while the run is on this call.
    void cancelAtCall(const std::string& trigger) {
        host.onCall = [this, trigger](const std::string& call) {
            if (call == trigger)
                cancelFlag = 1;
        };
    }

    // The pass over ladderMap with the cancel taken at its second look: the
    // lines of the first sixteen steps, then the look that says yes.
    static Transcript passCancelledAtSecondLook() {
        Transcript t{"log:" + std::string(conversion::text::kMapFormatQx2), "look", "gauge:0"};
        for (const auto& line : ladderExamplePassLines())
            t.push_back("log:" + line);
        t.push_back("look");
        return t;
    }
    static Transcript convertedWithLooks(const std::string& name, const std::string& saved) {
        Transcript t{"log:" + std::string(conversion::text::kMapFormatQx2)};
        t.insert(t.end(), {"look", "gauge:0"});
        for (const auto& line : ladderExamplePassLines())
            t.push_back("log:" + line);
        for (conversion::Offset at : {16, 32, 48})
            t.insert(t.end(), {"look", "gauge:" + std::to_string(at)});
        // The look after the pass, which a cancel given at its end meets.
        t.insert(t.end(), {"gauge:" + std::to_string(kLadderExampleLastStep), "look",
                           "log:" + std::string(conversion::text::kConvertedOk),
                           "log:" + conversion::text::savedTo(saved),
                           "log:", "status:" + conversion::text::processingFinished(name), "placed"});
        return t;
    }
};

TEST_F(ConversionRunCancelTest, DuringThePassOfTheLastEntry) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    // Entry 1: its start, four looks in its pass and one after it (1-6);
    // entry 2: its start (7), looks from 8.
    cancelAtLook(9);
    run({a, b});

    // The loop ends by itself: no cancelled line.
    expectTranscript(join({opening(2), entryStart(1, 2, "a.map", 56, 20),
                           convertedWithLooks("a.map", (out / "a.map").string()),
                           sameSizeEntryStart(2, 2, "b.map", 56, 20), passCancelledAtSecondLook(),
                           notConverted("b.map"), closing()}));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"a.map"});
    EXPECT_FALSE(temporaryFileLeft());
}

// A long map's unchanged spans wait in the queue of the temporary file's
// copier thread: a cancel halfway through drops them, ends the thread and
// leaves neither the map nor its temporary file.
TEST_F(ConversionRunCancelTest, HalfwayThroughALongMapLeavesNothing) {
    options.tuning.checkpointInterval = 1024 * 1024;
    const auto map = addMap("long.map", qx2Map(24 * 1024 * 1024, {5000}));
    // Its start (1), then the looks of its pass, one a MiB.
    cancelAtLook(13);
    run({map});

    const Transcript tail = join({notConverted("long.map"), closing()});
    const auto& calls = host.calls();
    ASSERT_GE(calls.size(), tail.size());
    EXPECT_EQ(Transcript(calls.end() - static_cast<std::ptrdiff_t>(tail.size()), calls.end()), tail);
    EXPECT_FALSE(fs::exists(out / "long.map"));
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunCancelTest, DuringThePassOfAnEarlierEntryEndsTheLoopAtTheNext) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    const auto c = addMap("c.map", markedLadderExample());
    cancelAtLook(9);
    run({a, b, c});

    expectTranscript(join({opening(3), entryStart(1, 3, "a.map", 56, 20),
                           convertedWithLooks("a.map", (out / "a.map").string()),
                           sameSizeEntryStart(2, 3, "b.map", 56, 20), passCancelledAtSecondLook(),
                           notConverted("b.map"), cancelledAtEntry(3), closing()}));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"a.map"});
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunCancelTest, BeforeAnEntryEndsTheLoopThere) {
    const auto a = addMap("a.map", markedLadderExample());
    const auto b = addMap("b.map", markedLadderExample());
    cancelAtLook(7);           // the start of entry 2
    host.recordLooks = false;  // where the pass looks is not the point here
    run({a, b});

    expectTranscript(
        join({opening(2), entryStart(1, 2, "a.map", 56, 20),
              convertedWithLooks("a.map", (out / "a.map").string()), cancelledAtEntry(2), closing()}));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"a.map"});
}

// The flag goes up at this call, while a QX1 map is checked or refused.
class ConversionRunCancelDuringRefusal : public ConversionRunCancelTest,
                                         public ::testing::WithParamInterface<std::string> {};

TEST_P(ConversionRunCancelDuringRefusal, TakesEffectAtTheNextEntry) {
    const auto old = addMap("old.map", markedLadderExample(19));
    const auto a = addMap("a.map", markedLadderExample());
    cancelAtCall(GetParam());
    run({old, a});

    expectTranscript(join({opening(2), entryStart(1, 2, "old.map", 56, 19), refusal("old.map"),
                           cancelledAtEntry(2), closing()}));
    EXPECT_TRUE(namesIn(out).empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, ConversionRunCancelDuringRefusal,
                         ::testing::Values("gaugeMax:55", "log:Map bit before conversion: 19",
                                           "log:Map format: QX1.",
                                           "status:Processing file: \"old.map\" - finished"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::string(info.index == 0   ? "PreCheck"
                                                : info.index == 1 ? "MapBitLogged"
                                                : info.index == 2 ? "RefusalLogged"
                                                                  : "RefusalFinished");
                         });

// The pre-check of a QX2 map is followed by its pass, whose first look
// takes the cancel: the map is not converted.
TEST_F(ConversionRunCancelTest, DuringThePreCheckOfAQx2MapStopsItsPassAtOnce) {
    const auto a = addMap("a.map", markedLadderExample());
    cancelAtCall("gaugeMax:55");
    run({a});

    expectTranscript(join({opening(1),
                           entryStart(1, 1, "a.map", 56, 20),
                           {"log:" + std::string(conversion::text::kMapFormatQx2), "look"},
                           notConverted("a.map"),
                           closing()}));
    EXPECT_TRUE(namesIn(out).empty());
    EXPECT_FALSE(temporaryFileLeft());
}

// A cancel given after the pass's last checkpoint is met by the look after
// it: the complete conversion is thrown away, not placed.
TEST_F(ConversionRunCancelTest, AtTheLookAfterThePassTheMapIsNotPlaced) {
    const auto a = addMap("a.map", markedLadderExample());
    cancelAtLook(6);  // the start of the entry, four looks in the pass, then this one
    run({a});

    Transcript converted = convertedWithLooks("a.map", (out / "a.map").string());
    converted.erase(
        std::find(converted.begin(), converted.end(), "log:" + std::string(conversion::text::kConvertedOk)),
        converted.end());
    expectTranscript(
        join({opening(1), entryStart(1, 1, "a.map", 56, 20), converted, notConverted("a.map"), closing()}));
    EXPECT_TRUE(namesIn(out).empty());
    EXPECT_FALSE(temporaryFileLeft());
}

TEST_F(ConversionRunCancelTest, FlagSetBeforeTheRunIsClearedAtItsStart) {
    const auto a = addMap("a.map", markedLadderExample());
    cancelFlag = 1;
    host.recordLooks = false;
    run({a});

    expectTranscript(join({opening(1), entryStart(1, 1, "a.map", 56, 20),
                           convertedWithLooks("a.map", (out / "a.map").string()), closing()}));
    EXPECT_EQ(readFile(out / "a.map"), markedLadderExampleConverted());
}

}  // namespace
}  // namespace qx::testing
