#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "conversion/file_system.h"
#include "conversion/internal/read_buffer.h"
#include "conversion/stream_pass.h"

namespace qx::conversion {

// The bytes a map's view() hands out, on every platform: the last span read,
// kept while the next look falls inside it. The first look at a map (its map
// bit) brings the map's head along, as long as the pass's first window, so
// that this window needs no second read nor a second buffer.
class ViewBuffer {
public:
    // Bytes [offset, offset + length) of a file of `size` bytes, fewer where
    // the file shrank. `readAt(buffer, from, count)` reads up to `count`
    // bytes at `from` into `buffer` and returns how many it read: fewer only
    // at the file's end.
    template <class ReadAt>
    std::span<const std::uint8_t> view(Offset offset, std::size_t length, Offset size, ReadAt&& readAt) {
        if (offset >= size)
            return {};
        length = static_cast<std::size_t>(std::min<Offset>(length, size - offset));
        Offset from = offset;
        std::size_t wanted = length;
        if (!read_ && offset < kHeadBytes) {
            from = 0;
            wanted = static_cast<std::size_t>(
                std::min<Offset>(size, std::max<Offset>(kHeadBytes, offset + length)));
        }
        read_ = true;
        if (offset < bufferedAt_ || offset + length > bufferedAt_ + buffered_) {
            if (capacity_ < wanted) {
                // Not zeroed first: every byte handed out was read.
                buffer_ = newReadBuffer(wanted);
                capacity_ = wanted;
            }
            bufferedAt_ = from;
            buffered_ = readAt(buffer_.get(), from, wanted);
        }
        const Offset skip = offset - bufferedAt_;
        if (skip >= buffered_)
            return {};  // the file shrank before this offset; the caller sees a short view
        return {buffer_.get() + skip,
                std::min<std::size_t>(length, buffered_ - static_cast<std::size_t>(skip))};
    }

private:
    static constexpr Offset kHeadBytes = PassTuning::kDefaultWindowSize + kWindowLookahead;

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    Offset bufferedAt_ = 0;     // the source offset of the buffer's first byte
    std::size_t buffered_ = 0;  // how many bytes from there it holds
    bool read_ = false;
};

}  // namespace qx::conversion
