/*
 * In-memory input and output files for exercising the stream pass. The input hands out bounded
 * spans of its bytes. The output appends written spans and direct copies to a vector and records
 * misuse in a flag instead of throwing, so the runner can check it once the pass is over.
 */
#include "tests/support/memory_files.h"

#include <algorithm>

namespace qx::testing {

std::span<const std::uint8_t> MemoryInputFile::view(conversion::Offset offset, std::size_t length) {
    // An offset at or past the end gives an empty span; otherwise the length is cut to what
    // remains, e.g. 10 bytes, offset 8, length 5 gives 2 bytes.
    if (offset >= bytes_.size())
        return {};
    const auto available = static_cast<std::size_t>(bytes_.size() - offset);
    return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(offset),
                                                         std::min(length, available));
}

void MemoryOutputFile::write(std::span<const std::uint8_t> bytes) {
    // Bytes written after close() are still appended; the write is only flagged.
    if (closed_)
        misused_ = true;
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

bool MemoryOutputFile::canCopyFrom(const conversion::InputFile& source) const {
    const auto* memory = dynamic_cast<const MemoryInputFile*>(&source);
    // Only a MemoryInputFile built with offerDirectCopy reports a non-negative handle, so every
    // other source is refused.
    return memory != nullptr && memory->nativeHandle() >= 0;
}

bool MemoryOutputFile::copyFrom(conversion::InputFile& source, conversion::Offset offset,
                                conversion::Offset length) {
    if (!canCopyFrom(source))
        return false;
    const auto* memory = dynamic_cast<const MemoryInputFile*>(&source);
    const auto& from = memory->bytes();
    // The length test is written as a subtraction, which cannot wrap because offset <= size was
    // checked first. A bad copy still returns true, counting as handled, and shows only through
    // misused().
    if (closed_ || offset > from.size() || length > from.size() - offset) {
        misused_ = true;
        return true;
    }
    ++directCopies_;
    bytes_.insert(bytes_.end(), from.begin() + static_cast<std::ptrdiff_t>(offset),
                  from.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return true;
}

}  // namespace qx::testing
