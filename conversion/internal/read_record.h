#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/internal/read_buffer.h"

namespace qx::conversion {

// A digest of bytes, for telling whether a file's bytes are still those it
// gave before: quick, and no guard against anyone who wants a collision.
std::uint64_t digestOf(std::span<const std::uint8_t> bytes);

// What a map's reads returned, span by span, for a second look before its
// conversion is placed: on file systems whose times do not show a write
// (FAT and exFAT, FUSE), the only way to see that the map was rewritten in
// place while it was converted. The pass's in-kernel copies read the same
// spans after the pass read them, and before the second look.
class ReadRecord {
public:
    void add(Offset from, std::span<const std::uint8_t> bytes) {
        if (!bytes.empty())
            spans_.push_back({from, bytes.size(), digestOf(bytes)});
    }

    // True when reading the spans again gives other bytes (or fewer).
    // `readAt(buffer, from, count)` reads as the view's reads do.
    template <class ReadAt>
    bool differs(ReadAt&& readAt) const {
        std::size_t longest = 0;
        for (const Span& span : spans_)
            longest = std::max(longest, span.length);
        const auto buffer = newReadBuffer(longest);
        for (const Span& span : spans_) {
            const std::size_t got = readAt(buffer.get(), span.from, span.length);
            if (got != span.length || digestOf({buffer.get(), got}) != span.digest)
                return true;
        }
        return false;
    }

private:
    struct Span {
        Offset from;
        std::size_t length;
        std::uint64_t digest;
    };
    std::vector<Span> spans_;
};

}  // namespace qx::conversion
