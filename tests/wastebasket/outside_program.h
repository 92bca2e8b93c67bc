#pragma once

#include <string>
#include <vector>

namespace qx::testing {

// A program from the system (found on PATH), given `input` on standard
// input; its standard output, and its exit status (-1 when a signal ended
// it or it could not be started).
struct OutsideResult {
    int status = -1;
    std::string out;
};
OutsideResult runOutsideProgram(const std::vector<std::string>& arguments, const std::string& input = {});

}  // namespace qx::testing
