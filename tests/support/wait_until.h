#pragma once

#include <functional>

namespace qx::testing {

// Polls `condition` until it holds, without running any event loop, for as
// long as the slowest build (sanitizers, Wine) may need: false when it never
// held. For waiting on another thread while the window takes no turn.
bool waitUntil(const std::function<bool()>& condition);

}  // namespace qx::testing
