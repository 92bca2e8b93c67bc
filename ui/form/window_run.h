#pragma once

#include "conversion/conversion_run.h"
#include "conversion/file_system.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/form/run_display.h"

namespace qx::form {

// How often the window takes a turn at most. A window that took one
// whenever the run had a report would wake, and draw itself again, for a
// few lines at a time: the cost of the turns, not of the lines, would set
// the run's pace, and the worker would wait on the window. A turn asked
// for sooner is put off: `wakeAfter` (called on the window's thread) is to
// call serveReports() again after the time given.
struct TurnPacing {
    std::chrono::milliseconds interval{0};
    std::function<void(std::chrono::milliseconds)> wakeAfter;
    // The clock the interval is kept by.
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
};

// The lifecycle of a window's conversion runs, in standard C++ so that any
// window toolkit can use it: a run goes on a worker thread of its own, its
// reports are handed over to the window's thread and shown on a RunDisplay
// a slice at a time, between the window's own events, whatever the map: a
// slice takes all the reports since the last, which is at most as many
// lines as the worker may run ahead, and its log lines reach the display in
// one call, since a toolkit's log pays for each insertion.
class WindowRun {
public:
    // Given by the window: makes its thread call serveReports() soon, from
    // its event loop (a posted event or message). Called from any thread.
    using WakeWindow = std::function<void()>;

    WindowRun(RunDisplay& display, WakeWindow wake, std::atomic<std::uint8_t>& cancelFlag,
              TurnPacing pacing = {});
    ~WindowRun();  // abandons a run still going
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Starts a run over the queue (paths as the file system takes them);
    // ignored while one goes. The display's log is emptied; the run's
    // reports arrive on it, the last being runEnded.
    void start(std::vector<std::string> queue, conversion::FileSystem& fileSystem,
               conversion::RunOptions options, std::string destDir);
    bool going() const { return current_ != nullptr; }
    // The run's worker waits for the window to take its reports.
    bool workerWaiting() const;

    // The destination for the maps placed from now on.
    void setDestDir(std::string destDir);
    // Sets the cancel flag; a worker waiting for the window goes on at once.
    void cancel();
    // For closing: cancels the run, waits for its worker and drops what it
    // still had to show, runEnded included.
    void abandon();

    // Window thread, when woken: shows the next slice of the run's reports
    // and asks for another turn if some are left. False when the turn was put
    // off and nothing was shown.
    bool serveReports();

private:
    struct Run;
    // Shows on the display what changed since the run's last progress.
    void show(Run& run, conversion::RunProgress now);
    void relist(Run& run);
    void finish(std::exception_ptr error);

    RunDisplay& display_;
    WakeWindow wake_;
    std::atomic<std::uint8_t>& cancelFlag_;
    TurnPacing pacing_;
    std::chrono::steady_clock::time_point lastTurn_{};
    std::unique_ptr<Run> current_;
};

}  // namespace qx::form
