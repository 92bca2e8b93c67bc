#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/io_error.h"

namespace qx::testing {

// A run as the window makes it: through the shared temporary file in `work`,
// into `destination`. Gives the error it ended with.
std::optional<conversion::IoError> runWindowStyle(
    const std::vector<std::string>& queue, const std::string& work, const std::string& destination,
    conversion::FileSystem& fs = conversion::systemFileSystem());

}  // namespace qx::testing
