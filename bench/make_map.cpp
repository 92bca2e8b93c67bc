// Writes QX2 test maps of the kinds in bench_maps.h for the benchmarks:
//   make_bench_map KIND MEBIBYTES > file.map        one map of that size
//   make_bench_map --batch KIND BYTES COUNT DIR    COUNT maps of BYTES bytes,
//                                                  DIR/m00000.map and on
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_maps.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: make_bench_map KIND MEBIBYTES > file.map\n"
                 "       make_bench_map --batch KIND BYTES COUNT DIR\n");
    return 2;
}

bool knownKind(const char* kind) {
    if (qx::bench::MapMaker(kind).knownKind())
        return true;
    std::fprintf(stderr, "make_bench_map: unknown kind %s\n", kind);
    return false;
}

int writeOne(const char* kind, std::uint64_t total) {
    qx::bench::MapMaker maker(kind);
    std::vector<std::uint8_t> block(1 << 20);
    for (std::uint64_t written = 0; written < total; written += block.size()) {
        maker.fill(block);
        if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size())
            return 1;
    }
    return 0;
}

int writeBatch(const char* kind, std::size_t bytes, unsigned long count, const std::string& dir) {
    std::vector<std::uint8_t> map(bytes);
    qx::bench::MapMaker(kind).fill(map);  // every map of the batch alike
    // A zero tail, so that no ladder check runs past the end of a small map.
    std::fill(map.end() - std::min<std::size_t>(map.size(), 16), map.end(), 0);
    for (unsigned long i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/m%05lu.map", i);
        std::FILE* file = std::fopen((dir + name).c_str(), "wb");
        if (!file || std::fwrite(map.data(), 1, map.size(), file) != map.size() || std::fclose(file) != 0) {
            std::perror((dir + name).c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--batch")
        return knownKind(argv[2]) ? writeBatch(argv[2], std::strtoull(argv[3], nullptr, 10),
                                               std::strtoul(argv[4], nullptr, 10), argv[5])
                                  : 2;
    if (argc != 3)
        return usage();
    return knownKind(argv[1]) ? writeOne(argv[1], std::strtoull(argv[2], nullptr, 10) << 20) : 2;
}
