#pragma once

#include <cstdint>
#include <string>

namespace qx::testing {

// A sparse 256 MiB QX2 map with ladders in its first megabytes, zeros after
// them: their log lines show that the pass is under way long before it could
// end, so that a signal or a kill can come in the middle of the map.
inline constexpr std::uint64_t kLargeMapSize = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kLadderSpacing = 64;
inline constexpr std::uint64_t kLadderCount = 20000;

// The first ladder's signature starts at offset 4, each next one
// kLadderSpacing further on.
void writeLargeMap(const std::string& path);

}  // namespace qx::testing
