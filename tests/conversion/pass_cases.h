#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/conversion/pass_test_helpers.h"

namespace qx::testing {

// One source and what a pass over it must give, worked out by hand.
struct PassCase {
    std::string name;
    Bytes source;
    Bytes output;  // only when the pass completes
    std::vector<std::string> log;
    std::vector<conversion::Offset> drops;
    std::string error;
    std::optional<conversion::Offset> finalGauge;  // only when the pass completes
};

// gtest prints a case by its name.
inline void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The hand-made table: the documented examples, the non-signatures, the
// read-past-end cases and the two cases the scan gets wrong on purpose.
std::vector<PassCase> passCases();

}  // namespace qx::testing
