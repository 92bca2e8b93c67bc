#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/map_format.h"

namespace qx::conversion {

// Where the pass's fast loop has to look next. An attempt at a 02 whose next
// byte is neither a signature's second byte nor another 02 reads those two
// bytes, fails and changes nothing (that next byte starts no attempt of its
// own), so the loop may step over it as over any plain byte. In random bytes
// one 02 in 128 is followed by either: stepping over the rest is most of the
// scan's speed on such a map.
//
// Returns the first byte in [from, to) that is a 02 followed by a
// signature's second byte or a 02, or that is a 02 and the last byte
// (what comes after it is not the caller's to judge); null when there is
// none. Reads only the bytes in [from, to).
const std::uint8_t* findTellingAttempt(const std::uint8_t* from, const std::uint8_t* to);

// The same test at one byte, `last` pointing at the last byte there is.
inline bool attemptTellsAt(const std::uint8_t* at, const std::uint8_t* last) {
    using namespace map_format;
    if (*at != kSignatureStart)
        return false;
    return at == last || identifierHasSecond(at[1]) || at[1] == kSignatureStart;
}

}  // namespace qx::conversion
