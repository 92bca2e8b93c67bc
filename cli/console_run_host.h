#pragma once

#include <cstdio>
#include <string>

#include "conversion_run.h"
#include "progress_line.h"

namespace qx::cli {

// Shows a conversion run on the console: the log on a stream, one line per
// log line, and the optional progress line. The status line and counter have
// no place there; the progress line carries the same information.
class ConsoleRunHost : public qx::RunHost {
public:
    // `log` may be null (quiet), `progress` too (standard error is no terminal).
    ConsoleRunHost(std::string destDir, std::FILE* log, ProgressLine* progress);

    void clearLog() override {}  // a stream cannot take back what it printed
    void appendLog(const std::string& line) override;
    bool keepsLog() const override { return log_ != nullptr; }
    void setStatus(const std::string&) override {}
    void setCounter(const std::string&) override {}

    void setRunProgressMaximum(std::int64_t maximum) override;
    void setRunProgressPosition(std::int64_t position) override;

    void setGaugeMinimum(std::int64_t minimum) override;
    void setGaugeMaximum(std::int64_t maximum) override;
    void setGaugePosition(std::int64_t position) override;

    // Called once for each map put into place.
    void relistDestination() override { ++placed_; }
    std::string destDir() override { return destDir_; }

    // How many maps the run has put into place.
    std::size_t placedCount() const { return placed_; }

private:
    std::string destDir_;
    std::FILE* log_;
    ProgressLine* progress_;
    std::int64_t gaugeMinimum_ = 0;
    std::int64_t gaugeMaximum_ = 0;
    std::size_t placed_ = 0;
};

}  // namespace qx::cli
