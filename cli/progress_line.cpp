/*
 * Holds the run's file count, file number and gauge state given through the setters, and shows
 * them as one terminal line that refresh() throttles and clear() erases. shownLength_ ties drawing
 * and clearing together: it records how many characters are on screen now, so a redraw can pad
 * over a longer line and a clear knows how much to blank.
 */
#include "cli/progress_line.h"

#include "base/percentage.h"

namespace qx::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, std::FILE* logStream)
    : terminal_(terminal), logStream_(logStream) {}

void ProgressLine::setFileCount(std::int64_t count) { fileCount_ = count; }
void ProgressLine::setFileNumber(std::int64_t number) { fileNumber_ = number; }

void ProgressLine::setGaugeRange(std::int64_t minimum, std::int64_t maximum) {
    gaugeMinimum_ = minimum;
    gaugeMaximum_ = maximum;
}

void ProgressLine::setGaugePosition(std::int64_t position) { gaugePosition_ = position; }

std::string ProgressLine::text() const {
    const int percent = base::percentDone(gaugeMinimum_, gaugeMaximum_, gaugePosition_);
    return "file " + std::to_string(fileNumber_) + " of " + std::to_string(fileCount_) + ": " +
           std::to_string(percent) + " %";
}

void ProgressLine::refresh() {
    if (fileNumber_ <= 0)
        return;  // the run has not reached its first file
    const auto now = std::chrono::steady_clock::now();
    // A new file number always redraws at once, and drawnFileNumber_ starting at -1 makes the
    // first file draw too; within one file draws are at least 100 ms apart.
    if (fileNumber_ == drawnFileNumber_ && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    drawnFileNumber_ = fileNumber_;
    draw();
}

void ProgressLine::draw() {
    if (logStream_)
        std::fflush(logStream_);
    std::string line(1, '\r');
    line += text();
    // The length leaves out the leading carriage return: after "file 10 of 10: 100 %" (20
    // characters), "file 1 of 10: 5 %" (17) gets 3 padding spaces.
    const std::size_t length = line.size() - 1;
    // Blank out what is left of a longer earlier line.
    if (shownLength_ > length)
        line.append(shownLength_ - length, ' ');
    std::fputs(line.c_str(), terminal_);
    std::fflush(terminal_);
    shownLength_ = length;
}

void ProgressLine::clear() {
    if (shownLength_ == 0)
        return;
    // The closing carriage return puts the cursor back at the line's start, so the next output
    // writes over the blanks.
    std::string blank(1, '\r');
    blank.append(shownLength_, ' ');
    blank += '\r';
    std::fputs(blank.c_str(), terminal_);
    std::fflush(terminal_);
    shownLength_ = 0;
}

}  // namespace qx::cli
