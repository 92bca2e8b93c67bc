#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::ui {

// Keeps the window's log to a size it can hold whatever the map. The pass
// writes one line per ladder position and per warning, and a map of nothing
// but ladders has one every eight bytes; past `perMap` such lines in a row
// the rest of them is left out and counted, and one line in their place says
// how many and where to see them all. Every other line passes.
class LogBound {
public:
    static constexpr std::size_t kDefaultPerMap = 10000;

    explicit LogBound(std::size_t perMap = kDefaultPerMap) : perMap_(perMap) {}

    // What becomes of one line of the run, in order: `omitted` is the line
    // that closes a stretch of left-out lines (it goes before `line`), and
    // `keep` whether the line itself is shown.
    struct Verdict {
        std::optional<std::string> omitted;
        bool keep = true;
    };
    Verdict take(std::string_view line);

    // At the end of a run: the closing line still owed, if any.
    std::optional<std::string> finish();

    // The line that stands for `count` left-out lines.
    static std::string omittedLine(std::uint64_t count);

private:
    static bool isFinding(std::string_view line);

    std::size_t perMap_;
    std::size_t findings_ = 0;   // in the current stretch
    std::uint64_t omitted_ = 0;  // of them, left out
};

}  // namespace qx::ui
