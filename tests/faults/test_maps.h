#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "scratch_dir.h"

// Maps made for the tests.
namespace qx::faults {

// From the first byte of a ladder signature to the four bytes left out.
inline constexpr std::uint64_t kDropAfterSignature = 44;

// Filler that holds no byte 02, so that no signature appears by chance.
void fillWithoutSignatures(std::span<std::uint8_t> bytes, std::uint32_t seed);

// Writes the ladder signature 02 00 00 8B FF FF FF FF at `at` and marks its
// drop field with four bytes of its own.
void plantLadder(std::span<std::uint8_t> bytes, std::size_t at);

// A QX2 map (map bit 20 at offset 3) of `size` bytes with a ladder at each
// of `ladders`.
Bytes qx2Map(std::size_t size, const std::vector<std::size_t>& ladders = {});

// A map larger than the pass's window and buffers: its first MiB is dense
// with ladders (short spans, written through the buffer), the rest has none
// (long spans, handed to copyFrom).
Bytes largeMapWithLadders();
inline constexpr std::size_t kLargeMapSize = 3 * 1024 * 1024;
inline constexpr std::size_t kDenseLadderEnd = 1024 * 1024;

// What a correct conversion gives, by the byte-at-a-time model.
Bytes expectedConversion(const Bytes& source);

}  // namespace qx::faults
