#include "ui/form/log_bound.h"

namespace qx::form {

std::string LogBound::omittedLine(std::uint64_t count) {
    return "... " + std::to_string(count) +
           " more ladder positions and warnings of this map are left out of this log; "
           "qx2qx1 --check lists them all.";
}

bool LogBound::takeFinding() {
    if (++findings_ <= perMap_)
        return true;
    ++omitted_;
    return false;
}

std::optional<std::string> LogBound::takeLine() {
    // The pass's findings of a map come in one stretch; any other line ends it.
    findings_ = 0;
    return finish();
}

std::optional<std::string> LogBound::finish() {
    if (omitted_ == 0)
        return std::nullopt;
    const std::uint64_t count = omitted_;
    omitted_ = 0;
    return omittedLine(count);
}

}  // namespace qx::form
