#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Maps that several suites convert, each written once.
namespace qx::testing {

using Bytes = std::vector<std::uint8_t>;

// The 56-byte map with one ladder: 00 00 00 MAPBIT, the signature
// 02 00 00 8B FF FF FF FF at offset 4, then 44 bytes 00.
Bytes ladderExample(std::uint8_t mapBit = 20);

// What it becomes: the map bit 20 turned into 19 (any other kept), and the
// four bytes at offsets 48 to 51 left out: 52 bytes.
Bytes ladderExampleConverted(std::uint8_t mapBit = 20);

// The same map with marks of its own inside the drop field and just after
// it, so that a drop off by a byte shows in the output.
Bytes markedLadderExample(std::uint8_t mapBit = 20);
Bytes markedLadderExampleConverted(std::uint8_t mapBit = 20);

// The pass's log lines for the example with the map bit 20.
std::vector<std::string> ladderExamplePassLines();

// Where the example's four bytes are left out, and the offset of the last
// step of its pass.
inline constexpr std::uint64_t kLadderExampleDrop = 48;
inline constexpr std::uint64_t kLadderExampleLastStep = 55;

}  // namespace qx::testing
