#pragma once

#include <cstdint>

namespace qx::base {

// How far `position` is through the range from `minimum` to `maximum`, in
// `parts` equal parts, rounded down: 0 at or before the start and for an
// empty range, `parts` at or past the end. Exact for any 64-bit values, so
// that the last bytes of a huge map are not rounded up to the whole.
std::int64_t partsDone(std::int64_t minimum, std::int64_t maximum, std::int64_t position, std::int64_t parts);

// The same in whole percent, as the progress line and the file gauge show it.
int percentDone(std::int64_t minimum, std::int64_t maximum, std::int64_t position);

}  // namespace qx::base
