#pragma once

#include <exception>
#include <string>

namespace qx::form {

// What the error box says about an error that ended a run: the error's text
// with the trailing "." rule as its main text, and where it happened (path,
// operation, the system's own description), one per line, as its details.
// Both are UTF-8 for display, each name on its row as shownName draws it.
struct RunErrorReport {
    std::string text;
    std::string details;
};

RunErrorReport describeRunError(const std::exception_ptr& error);

}  // namespace qx::form
