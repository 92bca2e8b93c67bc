/*
 * Converts UTF-8 to UTF-16 (widen) and UTF-16 to UTF-8 (narrow) by hand, one code point at a time.
 * narrow writes lone surrogates as three-byte sequences and widen reads them back, so a name with
 * unpaired surrogates survives the round trip.
 */
#include "unicode/utf16_text.h"

namespace qx::unicode {

// WTF-8: UTF-8 that also carries the unpaired surrogates which Windows
// allows in names, each as its own three-byte sequence, so that every name
// the system gives comes back to it unchanged. Bytes that form no sequence
// become U+FFFD, as the system's own conversion has them.
std::wstring widen(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto isTrail = [&](std::size_t i) { return i < utf8.size() && (byteAt(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byteAt(i);
        std::size_t length = 0;
        char32_t code = 0;
        // The smallest code a sequence of this length may encode; a smaller one is an overlong
        // form and is rejected.
        char32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            code = lead & 0x07;
            lowest = 0x10000;
        }
        std::size_t taken = 1;
        while (length > 1 && taken < length && isTrail(i + taken))
            code = (code << 6) | (byteAt(i + taken++) & 0x3F);
        // Cases here: a bad lead byte (length 0), too few trail bytes, an overlong form, or a code
        // out of range. Each gives one U+FFFD for the bytes consumed. For example, E2 82 41
        // consumes two bytes, emits U+FFFD and resumes at 41.
        if (length == 0 || taken < length || code < lowest || code > 0x10FFFF) {
            wide.push_back(L'\uFFFD');
            i += taken;
            continue;
        }
        i += length;
        if (code >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            wide.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<wchar_t>(code));  // a lone surrogate too
        }
    }
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    std::string utf8;
    utf8.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // Going through char16_t keeps the value within 0 to 0xFFFF.
        char32_t code = static_cast<char16_t>(utf16[i]);
        const bool high = code >= 0xD800 && code < 0xDC00;
        // A high surrogate joins only with a low one right after it. Otherwise either half goes
        // alone through the three-byte branch.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(utf16[++i]) - 0xDC00);
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace qx::unicode
