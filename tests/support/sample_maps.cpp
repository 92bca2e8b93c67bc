/*
 * Builds the byte maps the suites convert, and the results expected of them. The ladder example's
 * converted form is made here by hand: map bit 20 becomes 19, and the four bytes at offset 48
 * (signature at 4, plus 44) are erased. expectedConversion() instead runs the byte-at-a-time
 * reference scan, so the two expectations come by separate routes.
 */
#include "tests/support/sample_maps.h"

#include <algorithm>

#include "conversion/log_texts.h"
#include "conversion/map_format.h"
#include "tests/support/reference_scan.h"

namespace qx::testing {
namespace {

constexpr std::size_t kExampleSize = 56;
constexpr std::size_t kSignatureAt = 4;

// The map is taken by value and edited; any map bit other than the QX2 one is kept. The erase
// needs a map of at least 52 bytes.
Bytes converted(Bytes map) {
    if (map[conversion::map_format::kMapBitOffset] == conversion::map_format::kQx2MapBit)
        map[conversion::map_format::kMapBitOffset] = conversion::map_format::kQx1MapBit;
    const auto drop = map.begin() + static_cast<std::ptrdiff_t>(kLadderExampleDrop);
    map.erase(drop, drop + static_cast<std::ptrdiff_t>(conversion::map_format::kDropLength));
    return map;
}

}  // namespace

Bytes ladderExample(std::uint8_t mapBit) {
    Bytes map(kExampleSize, 0x00);
    map[3] = mapBit;
    std::copy(kLadderSignature.begin(), kLadderSignature.end(), map.begin() + kSignatureAt);
    return map;
}

Bytes ladderExampleConverted(std::uint8_t mapBit) { return converted(ladderExample(mapBit)); }

Bytes markedLadderExample(std::uint8_t mapBit) {
    Bytes map = ladderExample(mapBit);
    // Offset 50 falls in 48 to 51, which the conversion leaves out; 53 is the first byte after
    // them and lands at 49.
    map[50] = 0xAB;  // inside the drop field
    map[53] = 0xCD;  // just after it
    return map;
}

Bytes markedLadderExampleConverted(std::uint8_t mapBit) { return converted(markedLadderExample(mapBit)); }

std::vector<std::string> ladderExamplePassLines() {
    return {conversion::text::mapBitChanged(conversion::map_format::kQx1MapBit),
            std::string(conversion::text::kSearchingForLadders),
            conversion::text::dropPosition(kLadderExampleDrop)};
}

Bytes qx1Map() { return ladderExample(conversion::map_format::kQx1MapBit); }

// It holds identifier-like bytes but no 02, so no attempt starts; only byte 3 differs from its
// conversion.
Bytes plainQx2Map() { return {0x51, 0x58, 0x32, 0x14, 0x00, 0x8B, 0xFF, 0x47, 0x10, 0x20}; }

Bytes plainQx2MapConverted() { return {0x51, 0x58, 0x32, 0x13, 0x00, 0x8B, 0xFF, 0x47, 0x10, 0x20}; }

Bytes blankMap(std::uint8_t mapBit, std::size_t filler) {
    Bytes map(4 + filler, 0x00);
    map[3] = mapBit;
    return map;
}

Bytes denseLadderMap(std::size_t signatures) {
    Bytes map = blankMap(conversion::map_format::kQx2MapBit, 0);
    map.reserve(map.size() + signatures * kLadderSignature.size());
    for (std::size_t i = 0; i < signatures; ++i)
        map.insert(map.end(), kLadderSignature.begin(), kLadderSignature.end());
    return map;
}

void fillWithoutSignatures(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    // The state steps by a multiply and an add, and its top byte becomes each filler byte; every
    // 02 is raised to 03, so no signature attempt can begin.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
        if (byte == 0x02)
            byte = 0x03;
    }
}

// The four markers go at `at` + 44, the field the scan leaves out; `at` + 48 must fit in the span.
void plantLadder(std::span<std::uint8_t> bytes, std::size_t at) {
    std::copy(kLadderSignature.begin(), kLadderSignature.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(at));
    static constexpr std::uint8_t kDropMarker[] = {0xD1, 0xD2, 0xD3, 0xD4};
    std::copy(std::begin(kDropMarker), std::end(kDropMarker),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + kDropAfterSignature));
}

Bytes qx2Map(std::size_t size, const std::vector<std::size_t>& ladders) {
    Bytes bytes(size);
    // Seeded by the size, so a given size always gives the same filler; maps of 3 bytes or fewer
    // get no map bit.
    fillWithoutSignatures(bytes, static_cast<std::uint32_t>(size));
    if (size > 3)
        bytes[conversion::map_format::kMapBitOffset] = conversion::map_format::kQx2MapBit;
    for (const auto at : ladders)
        plantLadder(bytes, at);
    return bytes;
}

Bytes expectedConversion(const Bytes& source) { return referenceScan(source).output; }

}  // namespace qx::testing
