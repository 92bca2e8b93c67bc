/*
 * Reads two facts of an open map: the gauge maximum, its size less one, which an empty map lacks,
 * and the map bit at its fixed offset.
 */
#include "conversion/internal/map_bit.h"

#include "conversion/io_error.h"
#include "conversion/map_format.h"

namespace qx::conversion {

std::int64_t gaugeMaximumOf(const InputFile& source) {
    if (source.size() == 0)
        throw IoError::gaugeRange();
    return static_cast<std::int64_t>(source.size() - 1);
}

unsigned readMapBit(InputFile& source) {
    const auto byte = source.view(map_format::kMapBitOffset, 1);
    // An empty view means the map ends before that byte.
    if (byte.empty())
        throw IoError::readBeyondEnd();
    return byte[0];
}

}  // namespace qx::conversion
