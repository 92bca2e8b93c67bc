/*
 * Builds the large test map: a blank QX2 head holding 20000 ladder signatures 64 bytes apart,
 * written out, then extended by resize_file to 256 MiB, zero-filled after the head.
 */
#include "tests/cli/large_map.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/sample_maps.h"
#include "tests/support/test_files.h"

namespace qx::testing {

void writeLargeMap(const std::string& path) {
    Bytes head = blankMap(20, kLadderSpacing * kLadderCount);
    for (std::uint64_t i = 0; i < kLadderCount; ++i)
        std::copy(kLadderSignature.begin(), kLadderSignature.end(),
                  head.begin() + static_cast<std::ptrdiff_t>(4 + i * kLadderSpacing));
    writeFile(path, head);
    // resize_file fills the added length with zeros.
    std::filesystem::resize_file(path, kLargeMapSize);
}

}  // namespace qx::testing
