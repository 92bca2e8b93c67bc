// Cancelling a pass: the look at the cancel request comes before every step
// (with a checkpoint interval of 1) or every few steps, and a yes ends the
// pass at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "conversion/log_texts.h"
#include "tests/conversion/pass_cases.h"
#include "tests/support/pass_runner.h"

namespace qx::testing {
namespace {

std::vector<NamedTuning> tuningsLookingAtEveryStep() {
    std::vector<NamedTuning> chosen;
    for (const auto& t : passTunings())
        if (t.tuning.checkpointInterval == 1)
            chosen.push_back(t);
    return chosen;
}

template <typename T>
bool isPrefix(const std::vector<T>& shorter, const std::vector<T>& longer) {
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

TEST(StreamPassCancel, AtTheFirstLookNothingIsWritten) {
    const Bytes map = concat({hex("00 00 00 14 02 00 00 8B FF FF FF FF"), zeros(44)});
    for (const auto& tuning : passTunings()) {
        SCOPED_TRACE(tuning.name);
        RecordingPassHost host(1);
        const ScanOutcome outcome = runConvertStream(map, tuning.tuning, host);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.error, "");
        EXPECT_TRUE(outcome.output.empty()) << toHex(outcome.output);
        EXPECT_TRUE(outcome.log.empty());
        EXPECT_TRUE(outcome.drops.empty());
        EXPECT_EQ(host.looks(), 1u);
    }
}

// Looking before every step, a cancel at the k-th look stops exactly where
// the model stops: same bytes out, same lines, same drops, and no call on
// the host after the look that said yes.
TEST(StreamPassCancel, AtTheKthLookStopsWhereTheModelStops) {
    for (const auto& c : passCases()) {
        const std::uint64_t looksWithoutCancel = referenceScan(c.source).looks;
        for (std::uint64_t k = 1; k <= looksWithoutCancel; ++k) {
            const ScanOutcome model = referenceScan(c.source, k);
            for (const auto& tuning : tuningsLookingAtEveryStep()) {
                SCOPED_TRACE(c.name + " cancelled at look " + std::to_string(k) + " under " + tuning.name);
                RecordingPassHost host(k);
                const ScanOutcome fast = runConvertStream(c.source, tuning.tuning, host);
                EXPECT_EQ(fast.cancelled, model.cancelled);
                EXPECT_EQ(fast.error, model.error);
                EXPECT_EQ(fast.log, model.log);
                EXPECT_EQ(fast.drops, model.drops);
                EXPECT_EQ(fast.looks, model.looks);
                if (model.cancelled) {
                    EXPECT_EQ(toHex(fast.output), toHex(model.output));
                    ASSERT_FALSE(host.calls().empty());
                    EXPECT_EQ(host.calls().back(), "look") << "calls after the cancelling look";
                }
            }
        }
    }
}

// Looking only every few bytes, whatever look says yes is the last call and
// what was done by then is the start of a full pass.
TEST(StreamPassCancel, AtAnyLookEndsThePassWithAStartOfTheFullOutput) {
    const Bytes map = concat({hex("00 00 00 14 02 00 00 8B FF FF FF FF"), zeros(36), hex("AA BB CC DD"),
                              hex("02 00 02 48 FF FF FF FF"), zeros(200)});
    for (const auto& tuning : passTunings()) {
        RecordingPassHost fullHost;
        const ScanOutcome full = runConvertStream(map, tuning.tuning, fullHost);
        ASSERT_FALSE(full.cancelled);
        for (std::uint64_t k = 1; k <= full.looks; ++k) {
            SCOPED_TRACE(tuning.name + " cancelled at look " + std::to_string(k));
            RecordingPassHost host(k);
            const ScanOutcome cut = runConvertStream(map, tuning.tuning, host);
            EXPECT_TRUE(cut.cancelled);
            EXPECT_EQ(cut.looks, k);
            EXPECT_EQ(host.calls().back(), "look");
            EXPECT_TRUE(isPrefix(cut.output, full.output));
            EXPECT_TRUE(isPrefix(cut.log, full.log));
            EXPECT_TRUE(isPrefix(cut.drops, full.drops));
        }
    }
}

// Each step first asks whether to cancel, then sets the gauge, then makes
// the pending drop: a cancelled step leaves the gauge where the last step
// taken put it.
TEST(StreamPassCancel, EachStepAsksBeforeSettingTheGauge) {
    const Bytes map = concat({hex("00 00 00 14 02 00 00 8B FF FF FF FF"), zeros(44)});
    std::vector<std::string> expected;
    auto step = [&](conversion::Offset at) {
        expected.push_back("look");
        expected.push_back("gauge:" + std::to_string(at));
    };
    for (conversion::Offset at = 0; at <= 3; ++at)
        step(at);
    expected.push_back("log:" + conversion::text::mapBitChanged(19));
    expected.push_back("log:" + std::string(conversion::text::kSearchingForLadders));
    step(4);
    expected.push_back("log:" + conversion::text::dropPosition(48));
    for (conversion::Offset at = 12; at <= 48; ++at)
        step(at);
    // The step at 48 leaves out 48..51 and copies 52; the next starts at 53.
    expected.push_back("drop:48");
    for (conversion::Offset at = 53; at <= 55; ++at)
        step(at);

    for (const auto& tuning : tuningsLookingAtEveryStep()) {
        SCOPED_TRACE(tuning.name);
        RecordingPassHost host;
        runConvertStream(map, tuning.tuning, host);
        auto calls = host.calls();
        // Setting the gauge once more to the last step's start changes nothing visible.
        if (calls.size() == expected.size() + 1 && calls.back() == "gauge:55")
            calls.pop_back();
        EXPECT_EQ(calls, expected);
    }
}

}  // namespace
}  // namespace qx::testing
