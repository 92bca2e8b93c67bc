#pragma once

#include "cli/command_line.h"
#include "conversion/file_system.h"

namespace qx::cli {

// Checks every file of the invocation through `fs` without writing anything
// and returns the exit status: 1 when any file would fail.
int runCheckCommand(const Invocation& invocation,
                    qx::conversion::FileSystem& fs = qx::conversion::systemFileSystem());

}  // namespace qx::cli
