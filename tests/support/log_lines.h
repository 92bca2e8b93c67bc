#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/path_names.h"

// The log as the tests read it. The rules that frame a run are spelled out
// here, not taken from the program, so that a change of them shows.
namespace qx::testing {

// What qx2qx1 puts between the output directory and a map's name.
inline const std::string kOutputSeparator(1, conversion::kPathSeparator);

std::string hyphens(std::size_t count);
// The run's last line: 86 hyphens, "   DONE   ", 86 hyphens.
std::string doneRule();

// Splits a text into its lines; a final line break ends the last line.
std::vector<std::string> linesOf(const std::string& text);
// The text a stream holds after these lines were printed one per line.
std::string textOf(const std::vector<std::string>& lines);

}  // namespace qx::testing
