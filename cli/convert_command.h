#pragma once

#include "cli/command_line.h"
#include "conversion/file_system.h"

namespace qx::cli {

// Runs one conversion run over the invocation's files into its output
// directory through `fs` and returns the exit status.
int runConvertCommand(const Invocation& invocation,
                      qx::conversion::FileSystem& fs = qx::conversion::systemFileSystem());

}  // namespace qx::cli
