#pragma once

#include <cstdint>
#include <vector>

namespace qx::testing {

// A map, or any file's contents, as the tests hold it.
using Bytes = std::vector<std::uint8_t>;

}  // namespace qx::testing
