#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "scratch_folder.h"

// Map files for the end-to-end tests and the log lines a run gives for them.
namespace qx::cli_test {

// 00 00 00 14, one ladder signature at offset 4, then 44 bytes 00: 56 bytes.
inline Bytes ladderExample() {
    const Bytes head{0x00, 0x00, 0x00, 0x14, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes map(56, 0x00);
    std::copy(head.begin(), head.end(), map.begin());
    return map;
}

// What the example becomes: map bit 19, offsets 48 to 51 left out.
inline Bytes ladderExampleConverted() {
    Bytes map = ladderExample();
    map[3] = 0x13;
    map.erase(map.begin() + 48, map.begin() + 52);
    return map;
}

// A map already in QX1 format.
inline Bytes qx1Map() { return {0x00, 0x00, 0x00, 0x13, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02}; }

// A QX2 map without ladders.
inline Bytes plainQx2Map() { return {0x51, 0x58, 0x32, 0x14, 0x00, 0x8B, 0xFF, 0x47, 0x10, 0x20}; }

// What qx2qx1 puts between the output directory and a map's name: the
// platform's separator.
#ifdef _WIN32
inline const std::string kOutputSeparator = "\\";
#else
inline const std::string kOutputSeparator = "/";
#endif

inline std::string hyphens(std::size_t count) { return std::string(count, '-'); }
inline std::string doneRule() { return hyphens(86) + "   DONE   " + hyphens(86); }

// Splits a text into its lines; a final line break ends the last line.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace qx::cli_test

namespace qx::cli_test {

// The text a stream holds after these lines were printed one per line.
inline std::string textOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace qx::cli_test
