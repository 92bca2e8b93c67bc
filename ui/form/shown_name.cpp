/*
 * Scans the bytes in runs: printable ASCII is copied as it is, then one UTF-8 character is decoded
 * and drawn through shownCharacter, or one byte that starts no well-formed sequence becomes
 * U+FFFD, until nothing is left.
 */
#include "ui/form/shown_name.h"

#include "unicode/utf8_character.h"

namespace qx::form {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t shownCharacter(char32_t code) {
    // Each C0 control maps to its picture by offset: a newline, 0x0A, becomes 0x240A.
    if (code < 0x20)
        return 0x2400 + code;
    if (code == 0x7F)
        return 0x2421;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    const bool breaksRow = code == 0x2028 || code == 0x2029;
    const bool reordersRow = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    if (c1Control || breaksRow || reordersRow)
        return kReplacement;
    return code;
}

}  // namespace

void appendShownName(std::string& shown, std::string_view bytes) {
    while (!bytes.empty()) {
        // Printable ASCII, most of any log line, stands for itself.
        std::size_t plain = 0;
        // A byte at or above 0x80 ends the run whether char is signed or not: signed it fails the
        // first test, unsigned the second.
        while (plain < bytes.size() && bytes[plain] >= 0x20 && bytes[plain] < 0x7F)
            ++plain;
        shown.append(bytes.data(), plain);
        bytes.remove_prefix(plain);
        if (bytes.empty())
            break;
        const auto character = unicode::firstUtf8Character(bytes);
        if (!character) {
            unicode::appendUtf8(shown, kReplacement);
            // Dropping just one byte retries decoding at the next, so each bad byte gives one
            // mark.
            bytes.remove_prefix(1);
            continue;
        }
        unicode::appendUtf8(shown, shownCharacter(character->code));
        bytes.remove_prefix(character->length);
    }
}

std::string shownName(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    appendShownName(shown, bytes);
    return shown;
}

}  // namespace qx::form
