/*
 * Carries a conversion run's events to the console: log lines go to the log stream, progress goes
 * to the optional progress line, and outcomes are counted in `tally_`. A null log turns logging
 * off and a null progress line turns progress off. Every log line clears the progress line first,
 * so that the two do not share a terminal line.
 */
#include "cli/console_run_host.h"

#include "cli/error_output.h"
#include "conversion/log_texts.h"
#include "cli/terminal_text.h"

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

void ConsoleRunHost::showProgress(const qx::conversion::RunProgress& progress) {
    if (!progress_)
        return;
    progress_->setFileCount(progress.runMaximum);
    progress_->setFileNumber(progress.runPosition);
    progress_->setGaugeRange(progress.gaugeMinimum, progress.gaugeMaximum);
    progress_->setGaugePosition(progress.gaugePosition);
    progress_->refresh();
}

void ConsoleRunHost::dropPlanned(qx::conversion::Offset offset) {
    // The drop text is assigned into the `dropLine_` member each time instead of being built as a
    // new string.
    qx::conversion::text::assignDropPosition(dropLine_, offset);
    appendLog(dropLine_);
}

void ConsoleRunHost::warning(qx::conversion::PassWarning kind, qx::conversion::Offset offset) {
    appendLog(qx::conversion::text::passWarning(kind, offset));
}

// Clears the progress line and flushes the log before writing to standard error, so the error
// appears after the log lines that came before it.
void ConsoleRunHost::mapFailed(const std::string& path, const qx::conversion::IoError& error) {
    if (progress_)
        progress_->clear();
    // Standard output may go to the same file, where it is not line-buffered.
    if (log_)
        std::fflush(log_);
    printMapError(path, error);
    // Failures are counted here; converted and refused maps are counted inline in the header.
    ++tally_.failed;
}

}  // namespace qx::cli
