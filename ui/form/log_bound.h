#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qx::form {

// Keeps the window's log to a size it can hold whatever the map. The pass
// finds one ladder position or warning after another, each a line of the
// log, and a map of nothing but ladders has one every eight bytes; past
// `perMap` findings in a row the rest of them is left out and counted, and
// one line in their place says how many and where to see them all. Every
// other line passes.
class LogBound {
public:
    static constexpr std::size_t kDefaultPerMap = 10000;

    explicit LogBound(std::size_t perMap = kDefaultPerMap) : perMap_(perMap) {}

    // A finding of the pass (a drop planned, a warning), in order among the
    // lines: whether its line is shown.
    bool takeFinding();

    // Any other line, which ends a stretch of findings: the line that closes
    // the left-out ones, if any, to go before it.
    std::optional<std::string> takeLine();

    // At the end of a run: the closing line still owed, if any.
    std::optional<std::string> finish();

    // The line that stands for `count` left-out lines.
    static std::string omittedLine(std::uint64_t count);

private:
    std::size_t perMap_;
    std::size_t findings_ = 0;   // in the current stretch
    std::uint64_t omitted_ = 0;  // of them, left out
};

}  // namespace qx::form
