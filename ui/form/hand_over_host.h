#pragma once

#include "conversion/conversion_run.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ui/form/log_bound.h"

namespace qx::form {

// One report of the run, kept for the window's thread.
struct RunReport {
    enum class Kind {
        Line,      // `line`, the next line of the log
        Progress,  // `progress`, what the displays show now
        Placed,    // a map was put into the destination
        End,       // the last report of a run; `error` is set when an error ended it
    };
    Kind kind;
    std::string line;
    conversion::RunProgress progress;
    std::exception_ptr error;
};

// The run's host on its worker thread: every line and every change of the
// progress becomes a report, queued in order for the window's thread, which
// takes them in slices. The worker never gets more than `linesAhead` log
// lines ahead of the window: it waits until the window has taken some,
// unless the run is being cancelled, which wakes it at once. The pass's
// findings go through a LogBound on their way into the log, and progress
// reports that follow one another collapse into the last.
class HandOverHost final : public qx::conversion::RunHost {
public:
    static constexpr std::size_t kDefaultLinesAhead = 4096;

    // `wake` asks the window's thread to take reports; it is called once
    // until the window has taken all there were (`takeSlice` returns done).
    HandOverHost(std::function<void()> wake, const std::atomic<std::uint8_t>& cancelFlag,
                 std::size_t linesAhead = kDefaultLinesAhead,
                 std::size_t logBoundPerMap = LogBound::kDefaultPerMap);

    // Window thread: the destination in force from now on.
    void setDestDir(std::string destDir);
    // Window thread: up to `maximum` reports, oldest first, into `slice`.
    // True when nothing is left, and the next report will wake the window.
    bool takeSlice(std::size_t maximum, std::vector<RunReport>& slice);
    // Any thread: a cancel was asked for; a waiting worker goes on at once.
    void wakeWorker();

    // Worker thread: the run is over; closes the log and queues the end.
    void end(std::exception_ptr error);

    std::string destDir() override;
    void appendLog(const std::string& line) override;
    void showProgress(const conversion::RunProgress& progress) override;
    void dropPlanned(conversion::Offset offset) override;
    void warning(conversion::PassWarning kind, conversion::Offset offset) override;
    void mapConverted(const conversion::ConvertedMap& map) override;

private:
    void push(RunReport report);
    void pushLine(std::string line);

    std::function<void()> wake_;
    const std::atomic<std::uint8_t>& cancelFlag_;
    const std::size_t linesAhead_;
    LogBound logBound_;  // worker thread only

    std::mutex mutex_;
    std::condition_variable taken_;
    std::deque<RunReport> queue_;
    std::size_t queuedLines_ = 0;
    bool wakeRequested_ = false;
    std::string destDir_;
};

}  // namespace qx::form
