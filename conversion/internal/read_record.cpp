#include "conversion/internal/read_record.h"

#include <cstring>

namespace qx::conversion {

std::uint64_t digestOf(std::span<const std::uint8_t> bytes) {
    // Eight bytes a step, each mixed in by a multiplication: fast enough that
    // the second read, not the digest, is what the look costs.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t digest = 0xCBF29CE484222325u ^ bytes.size();
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        digest = (digest ^ word) * kMultiplier;
        digest ^= digest >> 29;
    }
    for (; at < bytes.size(); ++at)
        digest = (digest ^ bytes[at]) * kMultiplier;
    return digest ^ (digest >> 32);
}

}  // namespace qx::conversion
