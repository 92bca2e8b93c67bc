#pragma once

#include <conversion_run.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qx::ui {

// One call of the run, kept for the window's thread.
struct RunEvent {
    enum class Kind {
        ClearLog,
        AppendLog,
        SetStatus,
        SetCounter,
        SetRunMaximum,
        SetRunPosition,
        SetGaugeMinimum,
        SetGaugeMaximum,
        SetGaugePosition,
    };
    Kind kind;
    std::string text;
    std::int64_t value = 0;
};

// What the window's thread takes over in one turn of its event loop.
struct RunEventBatch {
    std::vector<RunEvent> events;  // in the order the run made the calls
    bool relistDestination = false;
};

// The run's host on the worker thread. Every call is queued in order; the
// window's thread takes the queue in one piece per turn of its event loop
// (`wake` asks for that turn, once per batch). Gauge positions that follow one
// another collapse into the last, and destination relists into one flag, so a
// large map or a run of many files cannot flood the window.
class WindowRunHost final : public qx::RunHost {
public:
    explicit WindowRunHost(std::function<void()> wake);

    // Window thread: the destination in force from now on.
    void setDestDir(std::string destDir);
    // Window thread: everything queued since the last call.
    RunEventBatch takeEvents();

    void clearLog() override;
    void appendLog(const std::string& line) override;
    void setStatus(const std::string& text) override;
    void setCounter(const std::string& text) override;
    void setRunProgressMaximum(std::int64_t maximum) override;
    void setRunProgressPosition(std::int64_t position) override;
    void setGaugeMinimum(std::int64_t minimum) override;
    void setGaugeMaximum(std::int64_t maximum) override;
    void setGaugePosition(std::int64_t position) override;
    void relistDestination() override;
    std::string destDir() override;

private:
    void push(RunEvent event);
    void wakeOnceLocked(std::unique_lock<std::mutex>& lock);

    std::function<void()> wake_;
    std::mutex mutex_;
    RunEventBatch pending_;
    bool wakeRequested_ = false;
    std::string destDir_;
};

}  // namespace qx::ui
