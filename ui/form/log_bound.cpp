#include "log_bound.h"

#include <log_texts.h>

namespace qx::ui {

bool LogBound::isFinding(std::string_view line) {
    return line.starts_with(text::kPositionPrefix) || line.starts_with(text::kWarningPrefix);
}

std::string LogBound::omittedLine(std::uint64_t count) {
    return "... " + std::to_string(count) +
           " more ladder positions and warnings of this map are left out of this log; "
           "qx2qx1 --check lists them all.";
}

LogBound::Verdict LogBound::take(std::string_view line) {
    if (isFinding(line)) {
        if (++findings_ <= perMap_)
            return {};
        ++omitted_;
        return {std::nullopt, false};
    }
    // The pass's lines of a map come in one stretch; any other line ends it.
    findings_ = 0;
    return {finish(), true};
}

std::optional<std::string> LogBound::finish() {
    if (omitted_ == 0)
        return std::nullopt;
    const std::uint64_t count = omitted_;
    omitted_ = 0;
    return omittedLine(count);
}

}  // namespace qx::ui
