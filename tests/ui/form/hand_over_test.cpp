// The pieces between a run's worker and its window: the bound on the log,
// the bounded hand-over of reports, the run object's lifecycle and the
// scaling of the file gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/wait_until.h"
#include "ui/form/gauge_scale.h"
#include "ui/form/hand_over_host.h"
#include "ui/form/log_bound.h"
#include "ui/form/window_run.h"

namespace qx::testing {
namespace {

using qx::form::HandOverHost;
using qx::form::LogBound;
using qx::form::ReportSlice;

// Long enough for the slowest build (sanitizers, Wine) to get there.
constexpr std::chrono::seconds kPatience{30};

std::vector<std::string> takeAll(HandOverHost& host) {
    ReportSlice slice;
    host.take(slice);
    return {slice.lines.begin(), slice.lines.end()};
}

std::size_t queuedLines(HandOverHost& host, std::vector<std::string>& into) {
    const std::vector<std::string> taken = takeAll(host);
    into.insert(into.end(), taken.begin(), taken.end());
    return taken.size();
}

// A worker thread that logs the lines "0", "1", ... through the host. Should
// a test stop early, it is cancelled and, if that does not free it, served
// until it ends, so that a fault fails the test instead of hanging it.
class LoggingWorker {
public:
    LoggingWorker(HandOverHost& host, std::atomic<std::uint8_t>& cancel, int lines)
        : host_(host), cancel_(cancel) {
        thread_ = std::thread([this, lines] {
            for (int i = 0; i < lines; ++i) {
                handingOver_ = i + 1;
                host_.appendLog(std::to_string(i));
            }
            done_ = true;
        });
    }
    ~LoggingWorker() {
        if (!thread_.joinable())
            return;
        cancel_ = 1;
        host_.wakeWorker();
        while (!done_) {
            takeAll(host_);
            std::this_thread::yield();
        }
        thread_.join();
    }
    LoggingWorker(const LoggingWorker&) = delete;
    LoggingWorker& operator=(const LoggingWorker&) = delete;

    bool done() const { return done_; }
    void join() { thread_.join(); }

    // Waits until the worker hands over the line past `linesAhead`, which
    // must keep it waiting while the window takes nothing, and until it
    // waits or gets past that line: true when it waits at it.
    bool waitsAtTheBound(std::size_t linesAhead) const {
        const int held = static_cast<int>(linesAhead) + 1;
        if (!waitUntil([&] { return handingOver_ >= held || done_; }))
            return false;
        if (!waitUntil([&] { return host_.workerWaiting() || handingOver_ > held || done_; }))
            return false;
        return handingOver_ == held && !done_;
    }

private:
    HandOverHost& host_;
    std::atomic<std::uint8_t>& cancel_;
    std::atomic<int> handingOver_{0};  // the line being handed over, from 1
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A display that records what it is shown; a wake is noted until the test
// serves it, as a window's event loop would.
class RecordingDisplay final : public qx::form::RunDisplay {
public:
    void clearLog() override { log.clear(); }
    void appendLog(const qx::form::LogLines& lines) override {
        log.insert(log.end(), lines.begin(), lines.end());
    }
    void setStatus(const std::string& text) override { status = text; }
    void setCounter(const std::string& text) override { counter = text; }
    void showRunProgress(std::int64_t, std::int64_t) override {}
    void showGauge(std::int64_t, std::int64_t, std::int64_t) override {}
    void relistDestination() override { ++relists; }
    void runEnded(std::exception_ptr error) override {
        ended = true;
        endError = std::move(error);
    }

    // Any thread: asks for a turn of the test's loop.
    void wake() {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        wakes_.notify_one();
    }
    qx::form::WindowRun::WakeWindow waker() {
        return [this] { wake(); };
    }
    // Waits for a wake without serving it; false if none comes in time.
    bool wokenInTime() {
        std::unique_lock lock(mutex_);
        return wakes_.wait_for(lock, kPatience, [this] { return woken_; });
    }
    // Serves the wakes until the run has ended; false if it does not end in time.
    bool serveUntilEnded(qx::form::WindowRun& run) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!ended) {
            {
                std::unique_lock lock(mutex_);
                if (!wakes_.wait_until(lock, deadline, [this] { return woken_; }))
                    return false;
                woken_ = false;
            }
            run.serveReports();
        }
        return true;
    }

    std::vector<std::string> log;
    std::string status, counter;
    int relists = 0;
    bool ended = false;
    std::exception_ptr endError;

private:
    std::mutex mutex_;
    std::condition_variable wakes_;
    bool woken_ = false;
};

// The lines of a run, the pass's findings (its drops planned and warnings,
// which it reports as such) marked "finding:", through a bound of three.
struct BoundCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
};
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

std::vector<BoundCase> boundCases() {
    const std::string omittedTwo = LogBound::omittedLine(2);
    return {
        {"AnOrdinaryMapKeepsEveryLine",
         {"Searching for ladders...", "finding:position = 8", "finding:position = 16", "finding:Warning: w",
          "Map converted to QX1 format successfully."},
         {"Searching for ladders...", "position = 8", "position = 16", "Warning: w",
          "Map converted to QX1 format successfully."}},
        {"PastTheBoundOneLineInPlaceOfTheRest",
         {"Searching for ladders...", "finding:position = 8", "finding:Warning: w", "finding:position = 16",
          "finding:position = 24", "finding:Warning: x", "", "File saved to: x"},
         {"Searching for ladders...", "position = 8", "Warning: w", "position = 16", omittedTwo, "",
          "File saved to: x"}},
        {"EachMapHasABoundOfItsOwn",
         {"finding:position = 1", "finding:position = 2", "finding:position = 3", "finding:position = 4",
          "finding:position = 5", "File opened to conversion: \"b.map\"", "finding:position = 1",
          "finding:position = 2", "finding:position = 3", "Map converted to QX1 format successfully."},
         {"position = 1", "position = 2", "position = 3", omittedTwo, "File opened to conversion: \"b.map\"",
          "position = 1", "position = 2", "position = 3", "Map converted to QX1 format successfully."}},
        {"TheEndOfTheRunClosesTheStretch",
         {"finding:position = 1", "finding:position = 2", "finding:position = 3", "finding:position = 4",
          "finding:position = 5"},
         {"position = 1", "position = 2", "position = 3", omittedTwo}},
    };
}

class LogBoundTable : public ::testing::TestWithParam<BoundCase> {};

TEST_P(LogBoundTable, ShowsTheTabledLines) {
    const std::string finding = "finding:";
    LogBound bound(3);
    std::vector<std::string> got;
    for (const std::string& line : GetParam().lines) {
        if (line.starts_with(finding)) {
            if (bound.takeFinding())
                got.push_back(line.substr(finding.size()));
            continue;
        }
        if (const auto omitted = bound.takeLine())
            got.push_back(*omitted);
        got.push_back(line);
    }
    if (const auto omitted = bound.finish())
        got.push_back(*omitted);
    EXPECT_EQ(got, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogBoundTable, ::testing::ValuesIn(boundCases()),
                         [](const ::testing::TestParamInfo<BoundCase>& info) {
                             return std::string(info.param.name);
                         });

// The host words the pass's findings and bounds them, not the run's lines.
TEST(HandOverHost, BoundsTheFindingsNotTheLines) {
    std::atomic<std::uint8_t> cancel{0};
    HandOverHost host([] {}, cancel, HandOverHost::kDefaultLinesAhead, 2);
    host.dropPlanned(8);
    host.warning(qx::conversion::PassWarning::SignatureMissed, 13);
    host.dropPlanned(16);
    host.dropPlanned(24);
    host.appendLog("position = 99");
    host.end(nullptr);
    const std::vector<std::string> expected{
        qx::conversion::text::dropPosition(8),
        qx::conversion::text::passWarning(qx::conversion::PassWarning::SignatureMissed, 13),
        form::LogBound::omittedLine(2), "position = 99"};
    EXPECT_EQ(takeAll(host), expected);
}

// A take brings every line in order and the latest of the rest; the slice
// handed in comes back empty to the worker, whose reports then go on in it.
TEST(HandOverHost, ASliceHoldsEveryLineAndTheLatestProgress) {
    std::atomic<std::uint8_t> cancel{0};
    int wakes = 0;
    HandOverHost host([&] { ++wakes; }, cancel);
    qx::conversion::RunProgress progress;
    const auto show = [&](std::int64_t gauge, std::string status = {}) {
        progress.gaugePosition = gauge;
        if (!status.empty())
            progress.status = std::move(status);
        host.showProgress(progress);
    };
    host.appendLog("a");
    show(1);
    show(2);
    host.appendLog("");
    host.mapConverted({"out/a.map", 52});
    show(3, "s");
    host.appendLog("b\nc");
    EXPECT_EQ(wakes, 1) << "the window is woken once until it has taken everything";

    ReportSlice slice;
    slice.lines.push_back("left from the last turn");
    slice.placed = true;
    host.take(slice);
    EXPECT_EQ(std::vector<std::string>(slice.lines.begin(), slice.lines.end()),
              (std::vector<std::string>{"a", "", "b\nc"}));
    ASSERT_TRUE(slice.progress);
    EXPECT_EQ(slice.progress->gaugePosition, 3);
    EXPECT_EQ(slice.progress->status, "s");
    EXPECT_TRUE(slice.placed);
    EXPECT_FALSE(slice.end);

    show(4);
    EXPECT_EQ(wakes, 2);
    host.end(nullptr);
    host.take(slice);
    EXPECT_TRUE(slice.lines.empty()) << "the window's old slice must not come back as reports";
    EXPECT_FALSE(slice.placed);
    ASSERT_TRUE(slice.progress);
    EXPECT_EQ(slice.progress->gaugePosition, 4);
    ASSERT_TRUE(slice.end);
    EXPECT_FALSE(*slice.end);
}

TEST(HandOverHost, WorkerWaitsForTheWindow) {
    constexpr std::size_t kAhead = 8;
    constexpr int kLines = 1000;
    std::atomic<std::uint8_t> cancel{0};
    HandOverHost host([] {}, cancel, kAhead);
    LoggingWorker worker(host, cancel, kLines);

    std::vector<std::string> lines;
    ASSERT_TRUE(worker.waitsAtTheBound(kAhead));
    ASSERT_EQ(queuedLines(host, lines), kAhead);
    // From then on it never runs more than the bound ahead, the window
    // taking what there is now and then.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (lines.size() < static_cast<std::size_t>(kLines)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker stopped handing over";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_LE(queuedLines(host, lines), kAhead);
    }
    worker.join();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(HandOverHost, CancelWakesAWaitingWorker) {
    constexpr std::size_t kAhead = 4;
    std::atomic<std::uint8_t> cancel{0};
    HandOverHost host([] {}, cancel, kAhead);
    LoggingWorker worker(host, cancel, 100);
    ASSERT_TRUE(worker.waitsAtTheBound(kAhead));
    cancel = 1;
    host.wakeWorker();
    // Without the window taking anything.
    ASSERT_TRUE(waitUntil([&] { return worker.done(); })) << "the cancel left the worker waiting";
    worker.join();
    EXPECT_EQ(takeAll(host).size(), 100u);
}

// The files directly in `dir`, its folders left out.
std::set<std::string> filesIn(const ScratchDirectory& dir) {
    std::set<std::string> files;
    for (const std::string& entry : dir.tree())
        if (entry.find('/') == std::string::npos)
            files.insert(entry);
    return files;
}

TEST(WindowRun, RunEndsWithItsError) {
    const ScratchDirectory dir;
    const std::string good = dir.write("good.map", ladderExample());
    const std::string broken = dir.write("broken.map", Bytes(3, 0x00));
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({good, broken, good}, qx::conversion::systemFileSystem(), options, dir / "out/");
    EXPECT_TRUE(run.going());
    ASSERT_TRUE(display.serveUntilEnded(run));

    EXPECT_FALSE(run.going());
    EXPECT_EQ(display.relists, 1);
    ASSERT_FALSE(display.log.empty());
    EXPECT_EQ(display.log.back(), "File opened to conversion: \"broken.map\"");
    ASSERT_TRUE(display.endError);
    try {
        std::rethrow_exception(display.endError);
    } catch (const qx::conversion::IoError& error) {
        EXPECT_EQ(error.kind(), qx::conversion::IoError::Kind::ReadBeyondEnd);
    } catch (...) {
        ADD_FAILURE() << "the run ended with another error than the IoError it met";
    }
}

TEST(WindowRun, AbandonedRunReportsNothingMore) {
    const ScratchDirectory dir;
    const std::string map = dir.write("dense.map", denseLadderMap(512 * 1024));
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({map, map}, qx::conversion::systemFileSystem(), options, dir / "");
    // Nothing is taken, so once it reports the worker soon waits for the
    // window; abandoning wakes it and waits for it to end.
    ASSERT_TRUE(display.wokenInTime());
    ASSERT_TRUE(waitUntil([&] { return run.workerWaiting(); }));
    run.abandon();
    EXPECT_FALSE(run.going());
    run.serveReports();  // a wake that comes after
    EXPECT_FALSE(display.ended);
    EXPECT_TRUE(display.log.empty());
    EXPECT_FALSE(dir.exists(qx::conversion::kTempFileName));
}

// A cancel (or a close) that comes while the worker is only getting going
// is not undone by the run's start: the worker is held at its first report,
// before the run would have cleared the flag, while the cancel is given.
TEST(WindowRun, CancelAsTheRunStartsStands) {
    const ScratchDirectory dir;
    const std::string map = dir.write("a.map", ladderExample());
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    std::promise<void> firstReport;
    std::promise<void> cancelGiven;
    std::shared_future<void> go = cancelGiven.get_future().share();
    std::atomic<bool> held{false};
    const qx::form::WindowRun::WakeWindow wake = [&] {
        if (!held.exchange(true)) {
            firstReport.set_value();
            go.wait();
        }
        display.wake();
    };
    qx::form::WindowRun run(display, wake, cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({map}, qx::conversion::systemFileSystem(), options, dir / "out/");
    EXPECT_EQ(firstReport.get_future().wait_for(kPatience), std::future_status::ready);
    run.cancel();
    cancelGiven.set_value();
    ASSERT_TRUE(display.serveUntilEnded(run));

    EXPECT_NE(std::find(display.log.begin(), display.log.end(), " >>> Operation cancelled by user... <<<"),
              display.log.end())
        << "the run went on as if nobody had cancelled";
    EXPECT_FALSE(dir.exists("out/a.map"));
    // Nothing but the map: the temporary file is gone.
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"a.map"});
}

struct GaugeCase {
    const char* name;
    std::int64_t minimum, maximum, position;
    int percent, step;
};
void PrintTo(const GaugeCase& c, std::ostream* out) { *out << c.name; }

constexpr std::int64_t kSixGiB = 6LL * 1024 * 1024 * 1024;

class GaugeReadingTable : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeReadingTable, GivesTheTabledPercentAndStep) {
    const GaugeCase& c = GetParam();
    const qx::form::GaugeReading reading = qx::form::readGauge(c.minimum, c.maximum, c.position);
    EXPECT_EQ(reading.percent, c.percent);
    EXPECT_EQ(reading.step, c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GaugeReadingTable,
    ::testing::Values(GaugeCase{"EmptyRange", 0, 0, 0, 0, 0}, GaugeCase{"Start", 0, 99, 0, 0, 0},
                      GaugeCase{"End", 0, 99, 99, 100, qx::form::kGaugeSteps},
                      GaugeCase{"MapBitOfASmallMap", 0, 55, 3, 5, 545},
                      GaugeCase{"HalfOfAMapPast4GiB", 0, kSixGiB, kSixGiB / 2, 50, 5000},
                      GaugeCase{"EndOfAMapPast4GiB", 0, kSixGiB, kSixGiB, 100, qx::form::kGaugeSteps},
                      GaugeCase{"PastTheMaximum", 0, 10, 20, 100, qx::form::kGaugeSteps},
                      GaugeCase{"BelowTheMinimum", 5, 10, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GaugeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::testing
