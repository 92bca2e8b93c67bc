#pragma once

#include "command_line.h"

namespace qx::cli {

// Runs one conversion run over the invocation's files into its output
// directory and returns the exit status.
int runConvertCommand(const Invocation& invocation);

}  // namespace qx::cli
