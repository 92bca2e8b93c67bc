#include "base/percentage.h"

#include <limits>

namespace qx::base {

std::int64_t partsDone(std::int64_t minimum, std::int64_t maximum, std::int64_t position,
                       std::int64_t parts) {
    if (parts <= 0 || maximum <= minimum || position <= minimum)
        return 0;
    if (position >= maximum)
        return parts;
    // The difference of two 64-bit values always fits unsigned.
    const std::uint64_t span = static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum);
    const std::uint64_t done = static_cast<std::uint64_t>(position) - static_cast<std::uint64_t>(minimum);
    const auto whole = static_cast<std::uint64_t>(parts);
    if (done <= std::numeric_limits<std::uint64_t>::max() / whole)
        return static_cast<std::int64_t>(done * whole / span);
    // done * parts / span by long multiplication, one bit of `parts` at a
    // time: quotient * span + remainder stays done * (the bits so far), and
    // the remainder below span, so nothing overflows.
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    const auto add = [&](std::uint64_t value) {  // value < span
        if (remainder >= span - value) {
            remainder -= span - value;
            ++quotient;
        } else {
            remainder += value;
        }
    };
    for (int bit = 62; bit >= 0; --bit) {
        quotient <<= 1;
        add(remainder);
        if ((whole >> bit) & 1)
            add(done);
    }
    return static_cast<std::int64_t>(quotient);
}

int percentDone(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    return static_cast<int>(partsDone(minimum, maximum, position, 100));
}

}  // namespace qx::base
