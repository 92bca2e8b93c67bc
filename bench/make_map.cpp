// Writes a QX2 test map of the given kind (see bench_maps.h) and size to
// standard output, for the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_maps.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_map KIND MEBIBYTES > file.map\n");
        return 2;
    }
    qx::bench::MapMaker maker(argv[1]);
    if (!maker.knownKind()) {
        std::fprintf(stderr, "make_map: unknown kind %s\n", argv[1]);
        return 2;
    }
    const std::uint64_t total = std::strtoull(argv[2], nullptr, 10) << 20;
    std::vector<std::uint8_t> block(1 << 20);
    for (std::uint64_t written = 0; written < total; written += block.size()) {
        maker.fill(block);
        if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size())
            return 1;
    }
    return 0;
}
