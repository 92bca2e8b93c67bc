#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io_error.h"

namespace qx::faults {

// A run as the window makes it: through "tymcz.$$$" in `work`, into
// `destination`, on the system's file system. Gives the error it ended with.
std::optional<IoError> runWindowStyle(const std::vector<std::string>& queue, const std::string& work,
                                      const std::string& destination);

}  // namespace qx::faults
