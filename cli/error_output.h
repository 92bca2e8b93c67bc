#pragma once

#include <string_view>

namespace qx::cli {

// Prints "qx2qx1: " and the error box's text of `message` on standard error.
void printError(std::string_view message);

}  // namespace qx::cli
