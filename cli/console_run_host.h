#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "conversion/conversion_run.h"
#include "cli/progress_line.h"

namespace qx::cli {

// What a run did with its maps so far.
struct RunTally {
    std::size_t converted = 0;  // put into place
    std::size_t refused = 0;    // already in QX1 format, or clashed (below)
    std::size_t clashed = 0;    // its output would have replaced another map of the run
    std::size_t failed = 0;     // given up by a --keep-going run
};

// Shows a conversion run on the console: the log on a stream, one line per
// log line, and the optional progress line. The status line and counter have
// no place there; the progress line carries the same information.
class ConsoleRunHost : public qx::conversion::RunHost {
public:
    // `log` may be null (quiet), `progress` too (standard error is no terminal).
    ConsoleRunHost(std::string destDir, std::FILE* log, ProgressLine* progress);

    std::string destDir() override { return destDir_; }
    bool keepsLog() const override { return log_ != nullptr; }
    void appendLog(const std::string& line) override;
    void showProgress(const qx::conversion::RunProgress& progress) override;
    void dropPlanned(qx::conversion::Offset offset) override;
    void warning(qx::conversion::PassWarning kind, qx::conversion::Offset offset) override;

    void mapConverted(const qx::conversion::ConvertedMap&) override { ++tally_.converted; }
    void mapRefused(qx::conversion::Refusal reason) override {
        ++tally_.refused;
        if (reason == qx::conversion::Refusal::OutputClash)
            ++tally_.clashed;
    }
    // Prints the map's error on standard error, after the log lines before it.
    void mapFailed(const std::string& path, const qx::conversion::IoError& error) override;

    const RunTally& tally() const { return tally_; }

private:
    std::string destDir_;
    std::FILE* log_;
    ProgressLine* progress_;
    // A map of nothing but ladders has a drop every eight bytes.
    std::string dropLine_;
    RunTally tally_;
};

}  // namespace qx::cli
