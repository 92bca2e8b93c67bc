#pragma once

#include "command_line.h"

namespace qx::cli {

// Checks every file of the invocation without writing anything and returns
// the exit status: 1 when any file would fail.
int runCheckCommand(const Invocation& invocation);

}  // namespace qx::cli
