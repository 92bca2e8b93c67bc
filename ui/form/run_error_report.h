#pragma once

#include <exception>
#include <string>

namespace qx::ui {

// What the error box says about an error that ended a run: the error's text
// with the trailing "." rule as its main text, and where it happened (path,
// operation, the system's own description), one per line, as its details.
// Paths keep the bytes the file system spells them with.
struct RunErrorReport {
    std::string text;
    std::string details;
};

RunErrorReport describeRunError(const std::exception_ptr& error);

}  // namespace qx::ui
