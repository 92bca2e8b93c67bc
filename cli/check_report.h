#pragma once

#include <cstddef>
#include <cstdio>

#include "map_check.h"

namespace qx::cli {

// Writes the --check report of one map: its path, then indented lines.
void printMapCheck(const MapCheck& check, std::FILE* out);

// The closing line of a --check report.
void printCheckSummary(std::size_t checked, std::size_t failing, std::FILE* out);

}  // namespace qx::cli
