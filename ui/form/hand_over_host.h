#pragma once

#include "conversion/conversion_run.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form/log_bound.h"
#include "ui/form/log_lines.h"

namespace qx::form {

// What the run reported since the window last took its reports: every
// line, in order, and of the rest what a turn shows, which is the latest.
struct ReportSlice {
    LogLines lines;
    std::optional<conversion::RunProgress> progress;  // what the displays show now
    bool placed = false;                              // maps were put into the destination
    std::optional<std::exception_ptr> end;            // the run is over; set when an error ended it

    // Empties it and keeps its buffers.
    void clear();
};

// The run's host on its worker thread: its lines and its progress gather in
// a slice for the window's thread, which takes all there is at a time. The
// worker never gets more than `linesAhead` log lines ahead of the window: it
// waits until the window has taken them, unless the run is being cancelled,
// which wakes it at once. The pass's findings go through a LogBound on their
// way into the log.
class HandOverHost final : public qx::conversion::RunHost {
public:
    // Enough for a run of small maps to go on through most of the window's
    // longer turns (a relist of a destination of ten thousand maps takes it
    // 15 to 25 ms, in which the run logs some ten thousand lines), few enough
    // that a turn inserts them all in a few milliseconds.
    static constexpr std::size_t kDefaultLinesAhead = 8192;

    // `wake` asks the window's thread to take reports; it is called once
    // until the window has taken them.
    HandOverHost(std::function<void()> wake, const std::atomic<std::uint8_t>& cancelFlag,
                 std::size_t linesAhead = kDefaultLinesAhead,
                 std::size_t logBoundPerMap = LogBound::kDefaultPerMap);

    // Window thread: the destination in force from now on.
    void setDestDir(std::string destDir);
    // Window thread: everything reported since the last take, into `slice`,
    // whose buffers the worker goes on with. The next report wakes the window.
    void take(ReportSlice& slice);
    // Any thread: a cancel was asked for; a waiting worker goes on at once.
    void wakeWorker();
    // Any thread: the worker waits for the window to take its lines.
    bool workerWaiting();

    // Worker thread: the run is over; closes the log and queues the end.
    void end(std::exception_ptr error);

    std::string destDir() override;
    void appendLog(const std::string& line) override;
    void showProgress(const conversion::RunProgress& progress) override;
    void dropPlanned(conversion::Offset offset) override;
    void warning(conversion::PassWarning kind, conversion::Offset offset) override;
    void mapConverted(const conversion::ConvertedMap& map) override;

private:
    // Worker thread, with the lock held: waits, unless cancelled, while the
    // window has all the lines it may be ahead of. Then wakes the window if
    // it has not been woken since it last took.
    void waitForRoom(std::unique_lock<std::mutex>& lock);
    void wakeWindow(std::unique_lock<std::mutex>& lock);
    void pushLine(std::string_view line);

    std::function<void()> wake_;
    const std::atomic<std::uint8_t>& cancelFlag_;
    const std::size_t linesAhead_;
    LogBound logBound_;  // worker thread only

    std::mutex mutex_;
    std::condition_variable taken_;
    ReportSlice pending_;
    bool wakeRequested_ = false;
    bool workerWaiting_ = false;
    std::string destDir_;
};

}  // namespace qx::form
