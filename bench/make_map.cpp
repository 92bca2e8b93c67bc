// Writes a QX2 test map of the given kind and size to standard output, for
// the benchmarks:
//   random      random bytes with the map bit 20 (no ladder turns up by chance)
//   signatures  nothing but ladder signatures, one every eight bytes
//   near-miss   signatures broken at their last byte: every attempt reads 8 bytes
//   all-02      every byte 02: an attempt at every other byte
//   ladders     random bytes with a real ladder record every 64 bytes
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

void fillPattern(std::vector<std::uint8_t>& block, const std::vector<std::uint8_t>& pattern) {
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = pattern[i % pattern.size()];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_map KIND MEBIBYTES > file.map\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::uint64_t total = std::strtoull(argv[2], nullptr, 10) << 20;
    constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::uint8_t> block(kBlock);
    std::mt19937_64 random(12345);

    const std::vector<std::uint8_t> signature = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<std::uint8_t> nearMiss = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0x00};
    for (std::uint64_t written = 0; written < total; written += kBlock) {
        if (kind == "random" || kind == "ladders") {
            for (std::size_t i = 0; i < kBlock; i += 8) {
                const std::uint64_t r = random();
                std::memcpy(block.data() + i, &r, 8);
            }
            if (kind == "ladders")
                for (std::size_t i = 0; i + 8 <= kBlock; i += 64)
                    std::memcpy(block.data() + i, signature.data(), 8);
        } else if (kind == "signatures") {
            fillPattern(block, signature);
        } else if (kind == "near-miss") {
            fillPattern(block, nearMiss);
        } else if (kind == "all-02") {
            std::memset(block.data(), 0x02, kBlock);
        } else {
            std::fprintf(stderr, "make_map: unknown kind %s\n", kind.c_str());
            return 2;
        }
        if (written == 0) {
            block[0] = 0x51;  // not a 02, so that offset 3 is read as the map bit
            block[1] = 0x58;
            block[2] = 0x32;
            block[3] = 20;
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, total - written));
        if (std::fwrite(block.data(), 1, n, stdout) != n)
            return 1;
    }
    return 0;
}
