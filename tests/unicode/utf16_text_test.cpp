// UTF-8 and UTF-16 into each other as names travel between the program and
// Windows: every name Windows gives comes back to it unchanged, valid UTF-16
// or not, and bytes that are no UTF-8 become replacement characters.
#include <gtest/gtest.h>

#include <string>

#include "unicode/utf16_text.h"

namespace qx::testing {
namespace {

using unicode::narrow;
using unicode::widen;

std::wstring units(std::initializer_list<unsigned> codes) {
    std::wstring text;
    for (const unsigned code : codes)
        text.push_back(static_cast<wchar_t>(code));
    return text;
}

// Each pair is the same text both ways, so each row is a round trip.
TEST(Utf16Text, CarriesEveryNameBothWaysUnchanged) {
    const struct {
        std::wstring wide;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},  // a NUL is a character like others
        {units({0x7F, 0x80}), "\x7F\xC2\x80"},               // the last byte alone, the first of two
        {units({0x7FF, 0x800}), "\xDF\xBF\xE0\xA0\x80"},     // the last of two, the first of three
        {L"\u017C\u00F3\u0142w", "\xC5\xBC\xC3\xB3\xC5\x82w"},
        {units({0xD7FF, 0xE000, 0xFFFF}), "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},  // around the surrogates
        {L"\U0001F5FA map", "\xF0\x9F\x97\xBA map"},                                // a pair: one code point
        {units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},                              // U+10000, the first pair
        {units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},                              // U+10FFFF, the last
        {units({'a', 0xD800, 'b'}),
         "a\xED\xA0\x80"
         "b"},                                                  // lone high surrogate
        {units({0xDFFF}), "\xED\xBF\xBF"},                      // lone low surrogate
        {units({0xDC00, 0xD800}), "\xED\xB0\x80\xED\xA0\x80"},  // in the wrong order
        {units({0xD800}), "\xED\xA0\x80"},                      // a high surrogate that ends the name
        {units({0xD800, 0xD800, 0xDC00}), "\xED\xA0\x80\xF0\x90\x80\x80"},  // lone, then a pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(c.wide), c.bytes) << c.bytes;
        EXPECT_EQ(widen(c.bytes), c.wide) << c.bytes;
    }
}

TEST(Utf16Text, TurnsBytesThatFormNoCharacterIntoReplacementCharacters) {
    const struct {
        std::string bytes;
        std::wstring wide;
        const char* why;
    } cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFD"
         L"b",
         "a byte that begins nothing"},
        {"\x80z", L"\uFFFDz", "a trail byte on its own"},
        {"\xC0\x80", L"\uFFFD\uFFFD", "an overlong form is no character"},
        {"\xF0\x8F\xBF\xBF", L"\uFFFD", "an overlong four-byte form"},
        {"x\xE2\x82", L"x\uFFFD", "a sequence cut short by the end"},
        {"\xE2\x82x", L"\uFFFDx", "a sequence cut short by a character"},
        {"\xF4\x90\x80\x80", L"\uFFFD", "past U+10FFFF"},
        {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", "a lead byte past the last plane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widen(c.bytes), c.wide) << c.why;
}

// A pair written as two three-byte surrogates (CESU-8) is no name Windows
// gives: it is read as the pair it spells, which then goes back as the one
// four-byte character.
TEST(Utf16Text, ReadsASurrogatePairSpeltInTwoPiecesAsThePair) {
    const std::wstring wide = widen("\xED\xA0\xBD\xED\xB7\xBA");
    EXPECT_EQ(wide, L"\U0001F5FA");
    EXPECT_EQ(narrow(wide), "\xF0\x9F\x97\xBA");
}

}  // namespace
}  // namespace qx::testing
