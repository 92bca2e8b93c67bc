/*
 * Helpers for writing pass tests as tables: hex turns spaced hex text into bytes, concat and zeros
 * build sources, and toHex prints bytes back in the same form. passTunings lists the tunings each
 * case is run under.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"
#include "conversion/stream_pass.h"

namespace qx::testing {

// "00 00 00 14 02" -> bytes; keeps the tables readable.
inline Bytes hex(std::string_view text) {
    Bytes out;
    std::istringstream in{std::string(text)};
    std::string token;
    // Tokens are split at whitespace and read in base 16; each token must fit in a byte, since the
    // cast keeps only the low eight bits.
    while (in >> token)
        out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes zeros(std::size_t count) { return Bytes(count, 0x00); }

inline std::string toHex(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (auto b : bytes) {
        if (!s.empty())
            s += ' ';
        // The high nibble comes first, in uppercase, with one space between bytes, so
        // toHex(hex("02 ff")) gives "02 FF".
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

struct NamedTuning {
    std::string name;
    conversion::PassTuning tuning;
};

// Tunings that put window, checkpoint and buffer boundaries close together,
// so that every boundary of the fast pass falls on interesting bytes.
inline std::vector<NamedTuning> passTunings() {
    constexpr auto huge = std::numeric_limits<std::size_t>::max();
    constexpr conversion::Offset never = std::numeric_limits<conversion::Offset>::max() / 2;
    const conversion::PassTuning defaults{};
    // Each name spells the four fields in order (window, checkpoint, dc and write buffer), so
    // w64_cp7_dc3_wb5 is {64, 7, 3, 5}. huge and never lie far beyond the size of any test source.
    return {
        {"defaults", defaults},
        {"w16_cp1_dc1_wb1", {16, 1, 1, 1}},
        {"w17_cpNever_dcHuge_wbDefault", {17, never, huge, defaults.writeBufferSize}},
        {"w64_cp1_dcHuge_wb1", {64, 1, huge, 1}},
        {"w17_cp1_dc1_wbDefault", {17, 1, 1, defaults.writeBufferSize}},
        {"w16_cpNever_dc1_wb1", {16, never, 1, 1}},
        {"w64_cp7_dc3_wb5", {64, 7, 3, 5}},
        {"w16_cp16_dcHuge_wb3", {16, 16, huge, 3}},
    };
}

}  // namespace qx::testing
