#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Everything the converter knows of the map format: the map bit and the
// ladder signature with the four bytes its record loses. Nothing else in a
// map is looked at.
namespace qx::map_format {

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

// True when some identifier has these bytes at positions 1 and 2: an
// attempt reads on to position 3.
constexpr bool identifierGoesOn(std::uint8_t second, std::uint8_t third) {
    for (const auto& id : LadderSignatures)
        if (id[1] == second && id[2] == third)
            return true;
    return false;
}

// True when some identifier has its second byte: an attempt reads on to
// position 2.
constexpr bool identifierHasSecond(std::uint8_t second) {
    for (const auto& id : LadderSignatures)
        if (id[1] == second)
            return true;
    return false;
}

// True when the identifier bytes at positions 1 to 3 are one of the five.
constexpr bool isIdentifierEnd(std::uint8_t second, std::uint8_t third, std::uint8_t fourth) {
    for (const auto& id : LadderSignatures)
        if (id[1] == second && id[2] == third && id[3] == fourth)
            return true;
    return false;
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

// How a signature attempt that begins with the byte 02 ends.
struct AttemptShape {
    std::size_t length;  // bytes the attempt reads, its 02 included (2 to 8)
    bool found;          // all eight were a ladder signature
};

// Classifies the attempt that begins at bytes[0] (a 02): how many bytes the
// scan reads for it and whether they are a signature. When `bytes` ends
// before the attempt is decided, the length is one past its end: the read
// that would go past the end of the map.
constexpr AttemptShape classifyAttempt(std::span<const std::uint8_t> bytes) {
    const std::size_t available = bytes.size();
    // Each test needs the byte it looks at; without it the attempt reads on.
    if (available < 2)
        return {available + 1, false};
    if (!identifierHasSecond(bytes[1]))
        return {2, false};
    if (available < 3)
        return {3, false};
    if (!identifierGoesOn(bytes[1], bytes[2]))
        return {3, false};
    if (available < 4)
        return {4, false};
    if (!isIdentifierEnd(bytes[1], bytes[2], bytes[3]))
        return {4, false};
    for (std::size_t i = 4; i < kSignatureLength; ++i) {
        if (i >= available)
            return {i + 1, false};
        if (bytes[i] != kSignatureTail)
            return {i + 1, false};
    }
    return {kSignatureLength, true};
}

}  // namespace qx::map_format
