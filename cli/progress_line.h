#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qx::cli {

// A one-line progress display on a terminal: "file i of N" and the current
// file's percentage, redrawn in place at most a few times a second.
class ProgressLine {
public:
    // `terminal` is where the line is drawn; `logStream` is flushed before each
    // redraw so that log lines printed to the same terminal keep their order.
    ProgressLine(std::FILE* terminal, std::FILE* logStream);

    void setFileCount(std::int64_t count);
    void setFileNumber(std::int64_t number);
    void setGaugeRange(std::int64_t minimum, std::int64_t maximum);
    void setGaugePosition(std::int64_t position);

    // Redraws when the file changed or enough time went by since the last draw.
    void refresh();

    // Takes the line off the screen (before a log line, and at the end).
    void clear();

private:
    std::string text() const;
    void draw();

    std::FILE* terminal_;
    std::FILE* logStream_;
    std::int64_t fileCount_ = 0;
    std::int64_t fileNumber_ = 0;
    std::int64_t drawnFileNumber_ = -1;
    std::int64_t gaugeMinimum_ = 0;
    std::int64_t gaugeMaximum_ = 0;
    std::int64_t gaugePosition_ = 0;
    std::size_t shownLength_ = 0;  // 0 when nothing is on the screen
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace qx::cli
