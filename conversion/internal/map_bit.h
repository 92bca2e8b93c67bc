#pragma once

#include <cstdint>

#include "conversion/file_system.h"

namespace qx::conversion {

// The file gauge's maximum for a map: its size less 1. An empty map has no
// byte for the gauge to count, which is the error the gauge gives.
std::int64_t gaugeMaximumOf(const InputFile& source);

// The map bit of an open map: the byte at offset 3. A map of 1 to 3 bytes
// ends before it.
unsigned readMapBit(InputFile& source);

}  // namespace qx::conversion
