#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx::testing {

// What one pass over a source gives, as the scan steps define it.
struct ScanOutcome {
    std::vector<std::uint8_t> output;
    std::vector<std::string> log;
    std::vector<std::uint64_t> drops;  // source offsets of the four bytes left out
    std::string error;                 // empty when the pass ended without one
    bool cancelled = false;
    std::optional<std::uint64_t> finalGauge;  // unset when no step started
    std::uint64_t looks = 0;                  // how often the cancel request was asked
};

// The scan, one byte per read, no shortcuts: the yardstick for the fast pass.
// `cancelAtLook` (1-based) makes the k-th look at the cancel request say yes;
// 0 never cancels.
ScanOutcome referenceScan(std::span<const std::uint8_t> source, std::uint64_t cancelAtLook = 0);

// True when the eight bytes at `offset` are a ladder signature.
bool isLadderSignatureAt(std::span<const std::uint8_t> source, std::uint64_t offset);

}  // namespace qx::testing
