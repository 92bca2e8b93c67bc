#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include "ui/form/log_lines.h"

namespace qx::form {

// What a window draws of a run's reports: its log and its displays.
class RunDrawing {
public:
    virtual ~RunDrawing() = default;

    virtual void clearLog() = 0;
    // The next lines of the log, in order (an empty line is a line too).
    virtual void appendLog(const LogLines& lines) = 0;
    virtual void setStatus(const std::string& text) = 0;
    virtual void setCounter(const std::string& text) = 0;
    // The bar over the entries of the run.
    virtual void showRunProgress(std::int64_t maximum, std::int64_t position) = 0;
    // The gauge over the bytes of the current file.
    virtual void showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) = 0;
    // Maps were placed in the destination since the last call.
    virtual void relistDestination() = 0;
};

// What a window shows of a run. A WindowRun calls it on the window's thread
// only, in the order the run made its reports.
class RunDisplay : public RunDrawing {
public:
    // The run is over: finished, cancelled (`error` empty) or ended by an
    // error, which the window shows as it sees fit. The run's thread is gone.
    virtual void runEnded(std::exception_ptr error) = 0;
};

}  // namespace qx::form
