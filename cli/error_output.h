#pragma once

#include <cstdio>
#include <string_view>

namespace qx::cli {

// Prints "qx2qx1: " and the error box's text of `message` on standard error.
void printError(std::string_view message);

// Flushes what was printed to `out` (null: nothing to do); a failure there is
// printed as an error. True when everything arrived.
bool flushOutput(std::FILE* out);

}  // namespace qx::cli
