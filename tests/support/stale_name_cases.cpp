/*
 * Builds the sweep's table of cases: this host's private names with a process gone or running,
 * another host's names, the .tymcz-… names, and entries that are held or are directories. Each
 * case gives how far the clock is set ahead and whether the sweep must remove the entry.
 */
#include "tests/support/stale_name_cases.h"

namespace qx::testing {

using namespace std::chrono_literals;

std::vector<StaleNameCase> staleNameCases(std::uint64_t noSuchProcess, std::uint64_t running) {
    const std::string here = conversion::thisHostPart();
    const auto gone = noSuchProcess;
    // The cases for another host and for the .tymcz-… names sit one minute on either side of this
    // limit, which pins it from both sides. This host's name of a process that is gone is removed
    // even at 0s.
    const auto day = conversion::kForeignStaleAfter;
    return {
        {"this host, process gone, just left", conversion::privateName(here, gone, 1), SweptEntry::File, 0s,
         true},
        {"this host, process gone, still for long", conversion::privateName(here, gone, 2), SweptEntry::File,
         day + 1min, true},
        {"this host, process running, still for long", conversion::privateName(here, running, 3),
         SweptEntry::File, 2 * day, false},
        {"held by its run", conversion::privateName(here, gone, 4), SweptEntry::HeldByItsRun, 2 * day, false},
        {"held by a lock of its bytes, its process number one of Wine's",
         conversion::privateName(here, gone, 5), SweptEntry::HeldByLockOfBytes, 2 * day, false},
        {"another host, still for long", conversion::privateName("otherbox", gone, 6), SweptEntry::File,
         day - 1min, false},
        {"another host, still for a day", conversion::privateName("otherbox", gone, 7), SweptEntry::File,
         day + 1min, true},
        {"an older version's name, still for long", ".tymcz-1-8.tmp", SweptEntry::File, day - 1min, false},
        {"an older version's name, still for a day", ".tymcz-1-9.tmp", SweptEntry::File, day + 1min, true},
        {"not one of our names", ".tymcz-10.tmp", SweptEntry::File, 2 * day, false},
        {"a directory", conversion::privateName(here, gone, 11), SweptEntry::Directory, 2 * day, false},
    };
}

}  // namespace qx::testing
