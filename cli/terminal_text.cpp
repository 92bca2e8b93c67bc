/*
 * Makes text safe to show on a terminal, one decoded UTF-8 character at a time: control
 * characters, stray bytes and (outside Windows) backslashes become C-style or octal escapes, and
 * everything else is copied as it is. writeLine escapes only when the stream is a terminal, and
 * writeLines passes each piece between line breaks through writeLine.
 */
#include "cli/terminal_text.h"

#include "cli/console.h"
#include "unicode/utf8_character.h"

namespace qx::cli {
namespace {

void appendOctal(std::string& out, unsigned char byte) {
    out += '\\';
    // Three octal digits from bits 6-7, 3-5 and 0-2, so every byte takes exactly three digits:
    // 0x1B gives "\033".
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// The letter of a control character's short escape, or 0.
char shortEscape(char32_t code) {
    switch (code) {
        case '\a':
            return 'a';
        case '\b':
            return 'b';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\v':
            return 'v';
        case '\f':
            return 'f';
        case '\r':
            return 'r';
        default:
            return 0;
    }
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

#ifdef _WIN32
constexpr bool kEscapeBackslash = false;
#else
constexpr bool kEscapeBackslash = true;
#endif

}  // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto character = qx::unicode::firstUtf8Character(text);
        // A byte that starts no well-formed sequence is escaped on its own, and decoding starts
        // again at the next byte.
        if (!character) {
            appendOctal(out, static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        const std::string_view bytes = text.substr(0, character->length);
        text.remove_prefix(character->length);
        if (character->code == '\\' && kEscapeBackslash) {
            out += "\\\\";
        } else if (const char letter = shortEscape(character->code)) {
            out += '\\';
            out += letter;
        } else if (isControl(character->code)) {
            // A C1 control is two bytes in UTF-8, and each is escaped: U+0085 gives "\302\205".
            for (const char byte : bytes)
                appendOctal(out, static_cast<unsigned char>(byte));
        } else {
            out += bytes;
        }
    }
    return out;
}

void writeLine(std::FILE* out, std::string_view text) {
    if (isTerminal(out)) {
        const std::string escaped = escapedForTerminal(text);
        std::fwrite(escaped.data(), 1, escaped.size(), out);
    } else {
        std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fputc('\n', out);
}

void writeLines(std::FILE* out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        writeLine(out, text.substr(0, end));
        // A last piece with no line break after it is still written as a line, since substr with
        // npos takes the rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

}  // namespace qx::cli
