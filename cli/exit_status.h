#pragma once

// The exit statuses of qx2qx1, as --help lists them.
namespace qx::cli {

inline constexpr int kExitSuccess = 0;
// An I/O error ended the run, a map was not saved because another map of the
// run had its output name, or a checked map would fail.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  // the command line could not be understood
// A cancelling signal ends with 128 plus its number: interruptedExitStatus().

}  // namespace qx::cli
