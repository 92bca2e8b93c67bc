#pragma once

// The maps the benchmarks convert, made block by block so that a map of any
// size needs one block of memory:
//   random      random bytes with the map bit 20 (no ladder turns up by chance)
//   ladders     random bytes with a real ladder record every 64 bytes
//   signatures  nothing but ladder signatures, one every eight bytes
//   near-miss   signatures broken at their last byte: every attempt reads 8 bytes
//   all-02      every byte 02: an attempt at every other byte
//   missed      02 02 00 00 8B FF FF FF FF over and over: each signature's first
//               byte is eaten by the attempt before it, a warning every 9 bytes

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string_view>

namespace qx::bench {

inline constexpr std::array<std::string_view, 6> kMapKinds = {"random",    "ladders", "signatures",
                                                              "near-miss", "all-02",  "missed"};

class MapMaker {
public:
    explicit MapMaker(std::string_view kind) : kind_(kind) {}

    bool knownKind() const {
        for (auto k : kMapKinds)
            if (k == kind_)
                return true;
        return false;
    }

    // Fills the next block of the map; the first block carries the header.
    void fill(std::span<std::uint8_t> block) {
        static constexpr std::uint8_t kSignature[8] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
        static constexpr std::uint8_t kNearMiss[8] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0x00};
        if (kind_ == "random" || kind_ == "ladders") {
            for (std::size_t i = 0; i < block.size(); i += 8) {
                const std::uint64_t r = random_();
                std::memcpy(block.data() + i, &r, std::min<std::size_t>(8, block.size() - i));
            }
            if (kind_ == "ladders")
                for (std::size_t i = 0; i + 8 <= block.size(); i += 64)
                    std::memcpy(block.data() + i, kSignature, 8);
        } else if (kind_ == "all-02") {
            std::memset(block.data(), 0x02, block.size());
        } else if (kind_ == "missed") {
            static constexpr std::uint8_t kMissed[9] = {0x02, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = kMissed[(offset_ + i) % 9];
        } else {
            const std::uint8_t* pattern = kind_ == "signatures" ? kSignature : kNearMiss;
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = pattern[i % 8];
        }
        if (first_ && block.size() >= 4) {
            block[0] = 0x51;  // no 02 before offset 3, so that the map bit is read as one
            block[1] = 0x58;
            block[2] = 0x32;
            block[3] = 20;
        }
        first_ = false;
        offset_ += block.size();
    }

private:
    std::string_view kind_;
    std::mt19937_64 random_{12345};
    bool first_ = true;
    std::uint64_t offset_ = 0;
};

}  // namespace qx::bench
