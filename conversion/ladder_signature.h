#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

// The five ladder identifiers as their four bytes stand in a map. A ladder
// object record starts with one of them followed by FF FF FF FF.
inline constexpr std::array<std::array<std::uint8_t, 4>, 5> LadderSignatures = {{
    {0x02, 0x00, 0x00, 0x8B},
    {0x02, 0x00, 0x00, 0x8C},
    {0x02, 0x00, 0x00, 0xC5},
    {0x02, 0x00, 0x02, 0x47},
    {0x02, 0x00, 0x02, 0x48},
}};

inline constexpr std::size_t kSignatureLength = 8;

// The last identifier byte after 02 00 00, and after 02 00 02.
constexpr bool isIdentifierEnd00(std::uint8_t b) { return b == 0x8B || b == 0x8C || b == 0xC5; }
constexpr bool isIdentifierEnd02(std::uint8_t b) { return b == 0x47 || b == 0x48; }

// True when the first eight bytes are a ladder signature.
constexpr bool isLadderSignature(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignatureLength)
        return false;
    bool identifier = false;
    for (const auto& id : LadderSignatures)
        identifier = identifier || (bytes[0] == id[0] && bytes[1] == id[1] && bytes[2] == id[2] &&
                                    bytes[3] == id[3]);
    return identifier && bytes[4] == 0xFF && bytes[5] == 0xFF && bytes[6] == 0xFF &&
           bytes[7] == 0xFF;
}

}  // namespace qx
