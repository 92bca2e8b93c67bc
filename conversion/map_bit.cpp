/*
 * Reads what a conversion needs first from a map: the file gauge's maximum, size less one, and the
 * map bit at offset 3.
 */
#include "map_bit.h"

#include "io_error.h"
#include "map_format.h"

namespace qx {

std::int64_t gaugeMaximumOf(const InputFile& source) {
    if (source.size() == 0)
        throw IoError::gaugeRange();
    return static_cast<std::int64_t>(source.size() - 1);
}

unsigned readMapBit(InputFile& source) {
    const auto byte = source.view(map_format::kMapBitOffset, 1);
    if (byte.empty())
        throw IoError::readBeyondEnd();
    return byte[0];
}

}  // namespace qx
