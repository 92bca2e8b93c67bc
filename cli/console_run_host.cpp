#include "console_run_host.h"

#include "error_output.h"
#include "terminal_text.h"

namespace qx::cli {

ConsoleRunHost::ConsoleRunHost(std::string destDir, std::FILE* log, ProgressLine* progress)
    : destDir_(std::move(destDir)), log_(log), progress_(progress) {}

void ConsoleRunHost::appendLog(const std::string& line) {
    if (!log_)
        return;
    if (progress_)
        progress_->clear();
    writeLine(log_, line);
}

void ConsoleRunHost::setRunProgressMaximum(std::int64_t maximum) {
    if (progress_)
        progress_->setFileCount(maximum);
}

void ConsoleRunHost::setRunProgressPosition(std::int64_t position) {
    if (!progress_)
        return;
    progress_->setFileNumber(position);
    progress_->refresh();
}

void ConsoleRunHost::setGaugeMinimum(std::int64_t minimum) {
    gaugeMinimum_ = minimum;
    if (progress_)
        progress_->setGaugeRange(gaugeMinimum_, gaugeMaximum_);
}

void ConsoleRunHost::setGaugeMaximum(std::int64_t maximum) {
    gaugeMaximum_ = maximum;
    if (progress_)
        progress_->setGaugeRange(gaugeMinimum_, gaugeMaximum_);
}

void ConsoleRunHost::setGaugePosition(std::int64_t position) {
    if (!progress_)
        return;
    progress_->setGaugePosition(position);
    progress_->refresh();
}

void ConsoleRunHost::mapFailed(const std::string& path, const qx::IoError& error) {
    if (progress_)
        progress_->clear();
    // Standard output may go to the same file, where it is not line-buffered.
    if (log_)
        std::fflush(log_);
    printMapError(path, error);
    ++tally_.failed;
}

}  // namespace qx::cli
