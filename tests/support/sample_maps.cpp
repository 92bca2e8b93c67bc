#include "sample_maps.h"

#include <algorithm>

#include "log_texts.h"
#include "map_format.h"

namespace qx::testing {
namespace {

constexpr std::size_t kExampleSize = 56;
constexpr std::size_t kSignatureAt = 4;

Bytes converted(Bytes map) {
    if (map[map_format::kMapBitOffset] == map_format::kQx2MapBit)
        map[map_format::kMapBitOffset] = map_format::kQx1MapBit;
    const auto drop = map.begin() + static_cast<std::ptrdiff_t>(kLadderExampleDrop);
    map.erase(drop, drop + static_cast<std::ptrdiff_t>(map_format::kDropLength));
    return map;
}

}  // namespace

Bytes ladderExample(std::uint8_t mapBit) {
    static constexpr std::uint8_t kSignature[] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes map(kExampleSize, 0x00);
    map[3] = mapBit;
    std::copy(std::begin(kSignature), std::end(kSignature), map.begin() + kSignatureAt);
    return map;
}

Bytes ladderExampleConverted(std::uint8_t mapBit) { return converted(ladderExample(mapBit)); }

Bytes markedLadderExample(std::uint8_t mapBit) {
    Bytes map = ladderExample(mapBit);
    map[50] = 0xAB;  // inside the drop field
    map[53] = 0xCD;  // just after it
    return map;
}

Bytes markedLadderExampleConverted(std::uint8_t mapBit) {
    return converted(markedLadderExample(mapBit));
}

std::vector<std::string> ladderExamplePassLines() {
    return {text::mapBitChanged(map_format::kQx1MapBit), std::string(text::kSearchingForLadders),
            text::dropPosition(kLadderExampleDrop)};
}

}  // namespace qx::testing
