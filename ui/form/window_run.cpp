#include "ui/form/window_run.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "ui/form/hand_over_host.h"

namespace qx::form {
namespace {

using Clock = std::chrono::steady_clock;
// While a run places maps, the destination views are listed again at most
// this often, and for at most a tenth of the time: a relist grows with the
// destination, and a run of many small maps must stay linear. A relist
// takes a turn of its own, so that it never adds to a turn's slice.
constexpr auto kRelistInterval = std::chrono::milliseconds(250);
constexpr int kRelistShare = 10;

}  // namespace

struct WindowRun::Run {
    Run(const WakeWindow& wake, const std::atomic<std::uint8_t>& cancelFlag) : host(wake, cancelFlag) {}

    HandOverHost host;
    std::thread worker;
    // The turn's reports; its buffers go back to the worker at the next take.
    ReportSlice slice;

    // What the displays show of the run, none before its first report: a
    // slice shows only what changed.
    std::optional<conversion::RunProgress> shown;
    bool relistOwed = false;
    Clock::time_point nextRelist{};
    // The run's last report has been shown; the turn after relists and ends it.
    std::optional<std::exception_ptr> ended;

    bool relistDue() const { return relistOwed && (ended || Clock::now() >= nextRelist); }
};

WindowRun::WindowRun(RunDisplay& display, WakeWindow wake, std::atomic<std::uint8_t>& cancelFlag,
                     TurnPacing pacing)
    : display_(display), wake_(std::move(wake)), cancelFlag_(cancelFlag), pacing_(std::move(pacing)) {}

WindowRun::~WindowRun() { abandon(); }

bool WindowRun::workerWaiting() const { return current_ && current_->host.workerWaiting(); }

void WindowRun::start(std::vector<std::string> queue, conversion::FileSystem& fileSystem,
                      conversion::RunOptions options, std::string destDir) {
    if (current_)
        return;
    auto run = std::make_unique<Run>(wake_, cancelFlag_);
    run->host.setDestDir(std::move(destDir));
    Run* raw = run.get();
    current_ = std::move(run);
    display_.clearLog();
    // Cleared here, before the worker exists: a cancel or a close that comes
    // before the worker gets going must stand.
    cancelFlag_.store(0);
    raw->worker = std::thread([raw, queue = std::move(queue), &fileSystem, options, this] {
        std::exception_ptr error;
        try {
            conversion::FlagCancelSource cancel(cancelFlag_, conversion::FlagCancelSource::AtRunStart::Keep);
            conversion::runConversion(queue, raw->host, fileSystem, cancel, options);
        } catch (...) {
            error = std::current_exception();
        }
        raw->host.end(std::move(error));
    });
}

void WindowRun::setDestDir(std::string destDir) {
    if (current_)
        current_->host.setDestDir(std::move(destDir));
}

void WindowRun::cancel() {
    cancelFlag_.store(1);
    if (current_)
        current_->host.wakeWorker();
}

void WindowRun::abandon() {
    if (!current_)
        return;
    cancel();
    current_->worker.join();
    current_.reset();
}

bool WindowRun::serveReports() {
    // A wake can outlive its run; it then finds nothing, or the next run.
    if (!current_)
        return false;
    if (pacing_.interval.count() > 0) {
        const Clock::time_point now = pacing_.now();
        const Clock::time_point due = lastTurn_ + pacing_.interval;
        if (now < due) {
            pacing_.wakeAfter(std::chrono::ceil<std::chrono::milliseconds>(due - now));
            return false;
        }
        lastTurn_ = now;
    }
    Run* const run = current_.get();
    if (run->relistDue()) {
        relist(*run);
        if (run->ended)
            finish(std::move(*run->ended));
        else
            wake_();
        return true;
    }
    if (run->ended) {
        finish(std::move(*run->ended));
        return true;
    }

    // Everything there is, which is at most as many lines as the worker may
    // run ahead: their one insertion into the log is the turn's main cost,
    // and a log can cost more for each insertion than for each line
    // (Windows' edit control under Wine redoes work over its whole text at
    // each one), so a window that falls behind catches up in large ones.
    ReportSlice& slice = run->slice;
    run->host.take(slice);
    if (slice.placed)
        run->relistOwed = true;
    if (slice.end)
        run->ended = std::move(*slice.end);
    if (!slice.lines.empty())
        display_.appendLog(slice.lines);
    // Only the last progress of a slice is worth showing.
    if (slice.progress)
        show(*run, std::move(*slice.progress));

    // A relist or the run's end wait for the next turn, after the window's
    // own events. Otherwise the worker's next report wakes it.
    if (run->ended || run->relistDue())
        wake_();
    return true;
}

void WindowRun::show(Run& run, conversion::RunProgress now) {
    const conversion::RunProgress* const before = run.shown ? &*run.shown : nullptr;
    // A text the run has not named yet leaves the window's as it is.
    if (!now.status.empty() && (!before || before->status != now.status))
        display_.setStatus(now.status);
    if (!now.counter.empty() && (!before || before->counter != now.counter))
        display_.setCounter(now.counter);
    if (!before || before->runMaximum != now.runMaximum || before->runPosition != now.runPosition)
        display_.showRunProgress(now.runMaximum, now.runPosition);
    if (!before || before->gaugeMinimum != now.gaugeMinimum || before->gaugeMaximum != now.gaugeMaximum ||
        before->gaugePosition != now.gaugePosition)
        display_.showGauge(now.gaugeMinimum, now.gaugeMaximum, now.gaugePosition);
    run.shown = std::move(now);
}

void WindowRun::relist(Run& run) {
    run.relistOwed = false;
    const Clock::time_point start = Clock::now();
    display_.relistDestination();
    const Clock::time_point end = Clock::now();
    run.nextRelist = end + std::max<Clock::duration>(kRelistInterval, (end - start) * (kRelistShare - 1));
}

void WindowRun::finish(std::exception_ptr error) {
    current_->worker.join();
    current_.reset();
    display_.runEnded(std::move(error));
}

}  // namespace qx::form
