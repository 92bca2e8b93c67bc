// The search the pass's fast loop steps over plain bytes with: every offset
// a 02 that tells can have inside the vector blocks and the byte-by-byte
// tail, from starts that are not aligned.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "conversion/internal/attempt_search.h"
#include "tests/support/bytes.h"

namespace qx::testing {
namespace {

using conversion::findTellingAttempt;

// Plain bytes with 02s that tell nothing: each is followed by a byte that
// ends its attempt at once.
constexpr std::array<std::uint8_t, 8> kFiller = {0x02, 0x41, 0x8B, 0x02, 0xFF, 0x47, 0x02, 0x03};

// `from` filler bytes before the range and `length` in it, nothing after:
// a look past the range's end reads outside the buffer (the sanitizer
// builds stop there).
Bytes fillerRange(std::size_t from, std::size_t length) {
    Bytes bytes(from + length);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = kFiller[i % kFiller.size()];
    return bytes;
}

constexpr std::size_t kStarts[] = {0, 1, 15, 17};
// Up to three 64-byte rounds and their 16-byte blocks, and the tail.
constexpr std::size_t kLongestRange = 200;

TEST(FindTellingAttempt, FindsA02FollowedByASecondByteOrA02WhereverItLies) {
    for (const std::size_t from : kStarts)
        for (std::size_t length = 2; length <= kLongestRange; ++length)
            for (std::size_t at = 0; at + 1 < length; ++at)
                for (const std::uint8_t next : {std::uint8_t{0x00}, std::uint8_t{0x02}}) {
                    Bytes bytes = fillerRange(from, length);
                    if (at > 0)
                        bytes[from + at - 1] = 0x41;  // a filler 02 before it would tell first
                    bytes[from + at] = 0x02;
                    bytes[from + at + 1] = next;
                    const std::uint8_t* found =
                        findTellingAttempt(bytes.data() + from, bytes.data() + bytes.size());
                    ASSERT_EQ(found, bytes.data() + from + at) << "from " << from << ", length " << length
                                                               << ", at " << at << ", then " << int(next);
                }
}

TEST(FindTellingAttempt, StepsOverPlainBytesToTheEndButStopsAtA02ThatIsTheLastByte) {
    for (const std::size_t from : kStarts)
        for (std::size_t length = 0; length <= kLongestRange; ++length) {
            const Bytes bytes = fillerRange(from, length);
            const std::uint8_t* end = bytes.data() + bytes.size();
            // What follows the last byte is not the search's to judge.
            const std::uint8_t* expected = length > 0 && end[-1] == 0x02 ? end - 1 : nullptr;
            ASSERT_EQ(findTellingAttempt(bytes.data() + from, end), expected)
                << "from " << from << ", length " << length;
        }
}

TEST(FindTellingAttempt, LooksAtNothingPastTheRange) {
    // 41 ... 41 | 02 00: the pair that would tell starts at the range's end.
    for (std::size_t length = 0; length <= kLongestRange; ++length) {
        Bytes bytes(length + 2, 0x41);
        bytes[length] = 0x02;
        bytes[length + 1] = 0x00;
        ASSERT_EQ(findTellingAttempt(bytes.data(), bytes.data() + length), nullptr) << "length " << length;
    }
}

}  // namespace
}  // namespace qx::testing
