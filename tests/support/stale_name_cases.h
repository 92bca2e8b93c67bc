#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/internal/private_names.h"

// What the sweep of stale private names meets in a folder, one table for
// every platform's sweep. The sweep's clock is set ahead instead of files
// that wait for a day.
namespace qx::testing {

enum class SweptEntry {
    File,               // an ordinary file nobody holds
    HeldByItsRun,       // held as a run of this platform holds its file (a flock; a handle without sharing)
    HeldByLockOfBytes,  // a lock of its bytes only, as qx2qx1.exe under Wine holds its file
    Directory,
};

struct StaleNameCase {
    std::string description;
    std::string name;
    SweptEntry entry;
    conversion::FileClock::duration clockAhead;
    bool removed;
};

// `noSuchProcess` is a process number that no process here has (as one of
// Wine has none on Linux), `running` that of a process that runs.
std::vector<StaleNameCase> staleNameCases(std::uint64_t noSuchProcess, std::uint64_t running);

}  // namespace qx::testing
