/*
 * Builds the synthetic QX2 maps used by the fault tests and the output a correct conversion should
 * give for them. qx2Map fills the bytes with filler that never holds the signature's first byte,
 * sets the map byte, and plants ladders only where they are asked for. expectedConversion runs the
 * byte-at-a-time reference scan on such a map.
 */
#include "test_maps.h"

#include <algorithm>

#include "reference_scan.h"

namespace qx::faults {

void fillWithoutSignatures(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    // The state is derived from the seed alone, so the same seed always gives the same filler.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
        if (byte == 0x02)
            byte = 0x03;
    }
}

void plantLadder(std::span<std::uint8_t> bytes, std::size_t at) {
    static constexpr std::uint8_t kSignature[] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    // There is no bounds check, so the caller must leave room for the drop marker, which ends
    // kDropAfterSignature + 4 bytes after `at`.
    std::copy(std::begin(kSignature), std::end(kSignature), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    static constexpr std::uint8_t kDropMarker[] = {0xD1, 0xD2, 0xD3, 0xD4};
    std::copy(std::begin(kDropMarker), std::end(kDropMarker),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + kDropAfterSignature));
}

Bytes qx2Map(std::size_t size, const std::vector<std::size_t>& ladders) {
    Bytes bytes(size);
    fillWithoutSignatures(bytes, static_cast<std::uint32_t>(size));
    // The map byte is set before any ladder is planted, so a ladder planted at offset 0 would
    // overwrite it.
    if (size > 3)
        bytes[3] = 20;
    for (const auto at : ladders)
        plantLadder(bytes, at);
    return bytes;
}

Bytes largeMapWithLadders() {
    std::vector<std::size_t> ladders;
    // Ladders start at 4096 and come every 512 bytes while at + 64 stays below 1 MiB, so the last
    // one is at 1048064, which gives 2040 ladders.
    for (std::size_t at = 4096; at + 64 < kDenseLadderEnd; at += 512)
        ladders.push_back(at);
    return qx2Map(kLargeMapSize, ladders);
}

Bytes expectedConversion(const Bytes& source) {
    const auto outcome = qx::testing::referenceScan(source);
    return outcome.output;
}

}  // namespace qx::faults
