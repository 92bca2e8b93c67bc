#pragma once

#include <set>

namespace qx::testing {

// The file descriptors this process has open, by number, as /proc lists
// them. Compared before and after a piece of work, it shows a descriptor
// that work left open. Linux only.
std::set<int> openDescriptors();

}  // namespace qx::testing
