#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qx::unicode {

// One character of a UTF-8 text and the bytes it takes.
struct Utf8Character {
    char32_t code;
    std::size_t length;
};

// The well-formed UTF-8 sequence at the start of `text` (no overlong forms,
// no surrogates, nothing above U+10FFFF), or nothing when `text` is empty or
// starts with a byte that begins no such sequence. Names are bytes; this is
// how the program reads them as text wherever it shows them.
std::optional<Utf8Character> firstUtf8Character(std::string_view text);

// Appends `code` in UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace qx::unicode
