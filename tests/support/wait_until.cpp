/*
 * Polls the condition once a millisecond against a steady-clock deadline 30 seconds away.
 */
#include "tests/support/wait_until.h"

#include <chrono>
#include <thread>

namespace qx::testing {

bool waitUntil(const std::function<bool()>& condition) {
    constexpr std::chrono::seconds kPatience{30};
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        // The deadline is only checked after a failed check, so the condition is always evaluated
        // at least once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace qx::testing
