#include "conversion/internal/attempt_search.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QX_ATTEMPT_SEARCH_SSE2 1
#endif

namespace qx::conversion {
namespace {

using namespace map_format;

constexpr std::uint8_t kSecond = LadderSignatures[0][1];
static_assert(identifierHasSecond(kSecond) && kSecond != kSignatureStart);

#ifdef QX_ATTEMPT_SEARCH_SSE2

// A bit for each of the 16 bytes from `p` that is a 02 followed by a second
// byte or a 02; reads p[0] to p[16].
inline unsigned tellingLanes(const std::uint8_t* p) {
    const __m128i start = _mm_set1_epi8(static_cast<char>(kSignatureStart));
    const __m128i second = _mm_set1_epi8(static_cast<char>(kSecond));
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i nextGoesOn = _mm_or_si128(_mm_cmpeq_epi8(next, second), _mm_cmpeq_epi8(next, start));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, start), nextGoesOn)));
}

#endif

}  // namespace

const std::uint8_t* findTellingAttempt(const std::uint8_t* from, const std::uint8_t* to) {
    const std::uint8_t* p = from;
#ifdef QX_ATTEMPT_SEARCH_SSE2
    // Each block of 16 reads one byte past itself: the last byte before
    // `to` is always left to the byte-by-byte test. In a map of many
    // ladders the next attempt is near: the first block is looked at alone.
    if (to - p > 16) {
        if (const unsigned lanes = tellingLanes(p))
            return p + std::countr_zero(lanes);
        p += 16;
    }
    for (; to - p > 64; p += 64) {
        const unsigned a = tellingLanes(p);
        const unsigned b = tellingLanes(p + 16);
        const unsigned c = tellingLanes(p + 32);
        const unsigned d = tellingLanes(p + 48);
        if ((a | b | c | d) == 0)
            continue;
        const std::uint64_t lanes =
            a | b << 16 | static_cast<std::uint64_t>(c) << 32 | static_cast<std::uint64_t>(d) << 48;
        return p + std::countr_zero(lanes);
    }
    for (; to - p > 16; p += 16)
        if (const unsigned lanes = tellingLanes(p))
            return p + std::countr_zero(lanes);
#endif
    for (; p < to; ++p)
        if (attemptTellsAt(p, to - 1))
            return p;
    return nullptr;
}

}  // namespace qx::conversion
