#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "sample_maps.h"
#include "scratch_folder.h"

// Map files for the end-to-end tests and the log lines a run gives for them.
namespace qx::cli_test {

using qx::testing::ladderExample;
using qx::testing::ladderExampleConverted;

// A map already in QX1 format.
inline Bytes qx1Map() { return {0x00, 0x00, 0x00, 0x13, 0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02}; }

// A QX2 map without ladders.
inline Bytes plainQx2Map() { return {0x51, 0x58, 0x32, 0x14, 0x00, 0x8B, 0xFF, 0x47, 0x10, 0x20}; }
// What it becomes: only its map bit changes.
inline Bytes plainQx2MapConverted() { return {0x51, 0x58, 0x32, 0x13, 0x00, 0x8B, 0xFF, 0x47, 0x10, 0x20}; }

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
