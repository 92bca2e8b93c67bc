#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

// Maps that the suites convert, each written once.
namespace qx::testing {

// The signature of a ladder record: identifier 02 00 00 8B, then FF FF FF FF.
inline constexpr std::array<std::uint8_t, 8> kLadderSignature = {0x02, 0x00, 0x00, 0x8B,
                                                                 0xFF, 0xFF, 0xFF, 0xFF};
// From the first byte of a ladder signature to the four bytes left out.
inline constexpr std::uint64_t kDropAfterSignature = 44;

// --- the ladder example ---------------------------------------------------

// The 56-byte map with one ladder: 00 00 00 MAPBIT, the signature at
// offset 4, then 44 bytes 00.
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

// A map already in QX1 format: the example with the map bit 19. It is
// refused, so its ladder is never touched.
Bytes qx1Map();

// A QX2 map of 10 bytes without ladders, and what it becomes: only its map
// bit changes.
Bytes plainQx2Map();
Bytes plainQx2MapConverted();

// --- maps made to measure -------------------------------------------------

// 4 header bytes whose byte 3 is the map bit, then `filler` bytes 00.
Bytes blankMap(std::uint8_t mapBit, std::size_t filler = 60);

// A QX2 map that is nothing but ladder signatures after its 4 header bytes:
// a drop is planned every 8 bytes.
Bytes denseLadderMap(std::size_t signatures);

// Filler that holds no byte 02, so that no signature appears by chance.
void fillWithoutSignatures(std::span<std::uint8_t> bytes, std::uint32_t seed);

// Writes the ladder signature at `at` and marks its drop field with four
// bytes of its own.
void plantLadder(std::span<std::uint8_t> bytes, std::size_t at);

// A QX2 map (map bit 20 at offset 3) of `size` bytes of filler with a
// ladder at each of `ladders`.
Bytes qx2Map(std::size_t size, const std::vector<std::size_t>& ladders = {});

// What a correct conversion gives, by the byte-at-a-time model.
Bytes expectedConversion(const Bytes& source);

}  // namespace qx::testing
