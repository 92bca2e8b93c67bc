// How a window's run reaches its display, turn by turn of the window's event
// loop: the log lines of a turn in one insertion, every line once and in
// order; a relist of the destination in a turn of its own; and the run's end
// after its last relist.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/file_system.h"
#include "tests/support/recording_hosts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "ui/form/window_run.h"

namespace qx::testing {
namespace {

// A display that writes down what each turn showed; the test is the window's
// event loop, serving one turn per wake.
class TurnDisplay final : public qx::form::RunDisplay {
public:
    struct Turn {
        int insertions = 0;
        bool relisted = false;
        bool ended = false;
    };

    std::vector<Turn> turns;
    std::vector<std::string> log;

    void clearLog() override { log.clear(); }
    void appendLog(const qx::form::LogLines& lines) override {
        ++turns.back().insertions;
        log.insert(log.end(), lines.begin(), lines.end());
    }
    void setStatus(const std::string&) override {}
    void setCounter(const std::string&) override {}
    void showRunProgress(std::int64_t, std::int64_t) override {}
    void showGauge(std::int64_t, std::int64_t, std::int64_t) override {}
    void relistDestination() override { turns.back().relisted = true; }
    void runEnded(std::exception_ptr) override { turns.back().ended = true; }

    qx::form::WindowRun::WakeWindow waker() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                woken_ = true;
            }
            wake_.notify_one();
        };
    }

    // Waits for a wake; false if none comes in time.
    bool waitForWake() {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::seconds(60), [this] { return woken_; }))
            return false;
        woken_ = false;
        return true;
    }

    // Serves one turn per wake until the run has ended; false if it does not
    // end in time.
    bool serveUntilEnded(qx::form::WindowRun& run) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.going()) {
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_until(lock, deadline, [this] { return woken_; }))
                    return false;
                woken_ = false;
            }
            turns.emplace_back();
            run.serveReports();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
};

// The lines a run writes, as a host that keeps every call sees them.
std::vector<std::string> referenceLog(const std::vector<std::string>& queue,
                                      const qx::conversion::RunOptions& options,
                                      const std::string& destination) {
    RecordingRunHost reference(destination);
    std::atomic<std::uint8_t> cancel{0};
    qx::conversion::runConversion(queue, reference, qx::conversion::systemFileSystem(), cancel, options);
    return reference.logLines();
}

TEST(ReportTurns, EachTurnInsertsItsLinesOnceAndRelistsInATurnOfItsOwn) {
    const ScratchDirectory dir;
    // Enough lines for many turns: each map logs its 14 ladders and more.
    std::vector<std::size_t> ladders;
    for (std::size_t at = 16; at + 128 <= 1024; at += 64)
        ladders.push_back(at);
    std::vector<std::string> queue;
    for (int i = 0; i < 120; ++i)
        queue.push_back(dir.write("in/m" + std::to_string(i) + ".map", qx2Map(1024, ladders)));
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    const std::string destination = dir / "out/";

    const std::vector<std::string> expected = referenceLog(queue, options, destination);
    ASSERT_GT(expected.size(), 2000u);

    std::atomic<std::uint8_t> cancel{0};
    TurnDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel);
    run.start(queue, qx::conversion::systemFileSystem(), options, destination);
    ASSERT_TRUE(display.serveUntilEnded(run));

    EXPECT_EQ(display.log, expected);
    int turnsWithLines = 0;
    int lastRelist = -1;
    int end = -1;
    for (int i = 0; i < static_cast<int>(display.turns.size()); ++i) {
        const TurnDisplay::Turn& turn = display.turns[static_cast<std::size_t>(i)];
        EXPECT_LE(turn.insertions, 1) << "turn " << i;
        if (turn.relisted) {
            EXPECT_EQ(turn.insertions, 0) << "turn " << i << " relisted beside its lines";
            lastRelist = i;
        }
        if (turn.ended)
            end = i;
        turnsWithLines += turn.insertions;
    }
    EXPECT_GT(turnsWithLines, 1) << "the lines should have needed several turns";
    ASSERT_GE(lastRelist, 0) << "the maps placed were never listed";
    EXPECT_EQ(end, static_cast<int>(display.turns.size()) - 1);
    EXPECT_LE(lastRelist, end);
}

TEST(ReportTurns, ATurnAskedForTooSoonIsPutOffAndNothingIsLost) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    constexpr milliseconds kInterval{300};
    const ScratchDirectory dir;
    std::vector<std::string> queue;
    for (int i = 0; i < 3; ++i)
        queue.push_back(dir.write("in/m" + std::to_string(i) + ".map", qx2Map(1024, {16, 80, 144})));
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    const std::string destination = dir / "out/";
    const std::vector<std::string> expected = referenceLog(queue, options, destination);

    // The window's clock, which moves only when the test moves it, and its
    // timer: the turn it was asked for, after how long.
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    std::optional<milliseconds> timer;
    std::vector<milliseconds> putOffFor;
    qx::form::TurnPacing pacing{kInterval,
                                [&](milliseconds after) {
                                    putOffFor.push_back(after);
                                    timer = after;
                                },
                                [&] { return now; }};
    std::atomic<std::uint8_t> cancel{0};
    TurnDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel, pacing);
    run.start(queue, qx::conversion::systemFileSystem(), options, destination);

    ASSERT_TRUE(display.waitForWake());
    display.turns.emplace_back();
    ASSERT_TRUE(run.serveReports());
    const std::size_t shown = display.log.size();
    const Clock::time_point served = now;
    // A turn before the interval is over shows nothing and is put off for
    // what is left of it, to the millisecond.
    for (const milliseconds later : {milliseconds{0}, milliseconds{100}, milliseconds{299}}) {
        now = served + later;
        display.turns.emplace_back();
        EXPECT_FALSE(run.serveReports()) << later.count() << " ms after";
        EXPECT_EQ(display.log.size(), shown);
        EXPECT_EQ(display.turns.back().insertions, 0);
        EXPECT_FALSE(display.turns.back().relisted);
        EXPECT_FALSE(display.turns.back().ended);
        ASSERT_FALSE(putOffFor.empty());
        EXPECT_EQ(putOffFor.back(), kInterval - later);
    }
    EXPECT_EQ(putOffFor.size(), 3u);

    // Served as a window would, on its timer or on a wake, the run ends with
    // every line shown. The real clock only keeps a fault from hanging it.
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (run.going() && Clock::now() < giveUp) {
        if (timer) {
            now += *timer;
            timer.reset();
        } else {
            ASSERT_TRUE(display.waitForWake());
        }
        display.turns.emplace_back();
        run.serveReports();
    }
    EXPECT_FALSE(run.going());
    EXPECT_EQ(display.log, expected);
}

}  // namespace
}  // namespace qx::testing
