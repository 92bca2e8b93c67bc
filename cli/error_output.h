#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/io_error.h"

namespace qx::cli {

// Prints "qx2qx1: " and the error box's text of `message` on standard error.
void printError(std::string_view message);

// Prints "qx2qx1: PATH: TEXT" for an error that ended the work, TEXT being the
// error box's text; "qx2qx1: TEXT" when the error names no path.
void printError(const qx::conversion::IoError& error);

// Prints the error of a map that a --keep-going run gave up: as above when
// PATH is the map or a file under its name, else "qx2qx1: MAP: PATH: TEXT",
// so that every such line names its map.
void printMapError(const std::string& mapPath, const qx::conversion::IoError& error);

// Flushes what was printed to `out` (null: nothing to do) and gives the
// system error number of a write to it that failed, now or earlier.
std::optional<int> flushFailure(std::FILE* out);

// Prints "qx2qx1: standard output: TEXT" for a failed write of the log or report.
void printOutputFailure(int errnoValue);

}  // namespace qx::cli
