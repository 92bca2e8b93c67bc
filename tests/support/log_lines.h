#pragma once

#include <cstddef>
#include <initializer_list>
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

// The lines a QX2 map's block opens with, up to the search for ladders.
std::vector<std::string> qx2MapOpening(const std::string& name);
// What the log shows when the user cancels the run during the map `name`,
// from the empty line after its last position to the empty line before the
// closing rule.
std::vector<std::string> cancelledMapLines(const std::string& name);

// The block the log gives a QX2 map with one ladder at offset 48 (the
// ladder example), from its opening line to the empty line after it.
std::vector<std::string> ladderExampleBlock(const std::string& name, const std::string& savedPath);

// The lines of the parts, one part after the other.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts);

// Splits a text into its lines; a final line break ends the last line.
std::vector<std::string> linesOf(const std::string& text);
// The text a stream holds after these lines were printed one per line.
std::string textOf(const std::vector<std::string>& lines);

}  // namespace qx::testing
