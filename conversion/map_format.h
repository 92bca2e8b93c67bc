#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Everything the converter knows of the map format: the map bit and the
// ladder signature with the four bytes its record loses. Nothing else in a
// map is looked at.
namespace qx::conversion::map_format {

// The map bit: the byte at offset 3. Bytes 0 to 2 are not looked at.
inline constexpr std::uint64_t kMapBitOffset = 3;
inline constexpr std::uint8_t kQx1MapBit = 19;
inline constexpr std::uint8_t kQx2MapBit = 20;

// The five ladder identifiers as their four bytes stand in a map. A ladder
// object record starts with one of them followed by FF FF FF FF.
inline constexpr std::array<std::array<std::uint8_t, 4>, 5> LadderSignatures = {{
    {0x02, 0x00, 0x00, 0x8B},
    {0x02, 0x00, 0x00, 0x8C},
    {0x02, 0x00, 0x00, 0xC5},
    {0x02, 0x00, 0x02, 0x47},
    {0x02, 0x00, 0x02, 0x48},
}};
inline constexpr std::uint8_t kSignatureTail = 0xFF;  // the four bytes after an identifier
inline constexpr std::size_t kSignatureLength = 8;

// The four bytes left out of a ladder record begin this far after the end
// of its signature.
inline constexpr std::uint64_t kDropDistance = 36;
inline constexpr std::uint64_t kDropLength = 4;

// The first byte of every identifier, which starts a signature attempt.
inline constexpr std::uint8_t kSignatureStart = LadderSignatures[0][0];

// The tests of a byte that an attempt makes, worked out from the table: the
// compiler unrolls these loops over its five constant rows into a few
// comparisons.
constexpr bool allShareTheirFirstTwoBytes() {
    for (const auto& id : LadderSignatures)
        if (id[0] != LadderSignatures[0][0] || id[1] != LadderSignatures[0][1])
            return false;
    return true;
}
// An attempt then decides on its second byte alone, and on the third and
// fourth together.
static_assert(allShareTheirFirstTwoBytes());

// True when an attempt reads on past its second byte.
constexpr bool identifierHasSecond(std::uint8_t second) { return second == LadderSignatures[0][1]; }

// True when an attempt whose second byte went on reads on past its third.
constexpr bool identifierGoesOn(std::uint8_t third) {
    bool goesOn = false;
    for (const auto& id : LadderSignatures)
        goesOn = goesOn || id[2] == third;
    return goesOn;
}

// True when the third and fourth bytes end one of the identifiers.
constexpr bool endsIdentifier(std::uint8_t third, std::uint8_t fourth) {
    bool ends = false;
    for (const auto& id : LadderSignatures)
        ends = ends || (id[2] == third && id[3] == fourth);
    return ends;
}

// True when the bytes at positions 1 to 3 are those of one of the five.
constexpr bool isIdentifierEnd(std::uint8_t second, std::uint8_t third, std::uint8_t fourth) {
    return identifierHasSecond(second) && endsIdentifier(third, fourth);
}

// True when the first eight bytes are a ladder signature.
constexpr bool isLadderSignature(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignatureLength || bytes[0] != kSignatureStart ||
        !isIdentifierEnd(bytes[1], bytes[2], bytes[3]))
        return false;
    for (std::size_t i = 4; i < kSignatureLength; ++i)
        if (bytes[i] != kSignatureTail)
            return false;
    return true;
}

}  // namespace qx::conversion::map_format
