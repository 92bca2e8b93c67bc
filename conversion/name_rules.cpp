#include "conversion/name_rules.h"

#ifdef _WIN32
#include <windows.h>

#include "unicode/utf16_text.h"
#else
#include <locale.h>
#include <wctype.h>

#include "unicode/utf8_character.h"
#endif

namespace qx::conversion {
namespace {

#ifdef _WIN32
// The system's own upper case, as its file systems compare names.
std::string upperCase(std::string_view name) {
    std::wstring wide = unicode::widen(name);
    if (!wide.empty())
        ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return unicode::narrow(wide);
}
#else
// Upper case by Unicode's own table (the C.UTF-8 locale's), letter by
// letter, as exFAT's and NTFS's up-case tables compare names. Bytes that are
// no UTF-8 stay as they are.
std::string upperCase(std::string_view name) {
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string key;
    key.reserve(name.size());
    while (!name.empty()) {
        const auto character = unicode::firstUtf8Character(name);
        if (!character) {
            key += name.front();
            name.remove_prefix(1);
            continue;
        }
        char32_t code = character->code;
        if (code < 0x80)
            code = (code >= 'a' && code <= 'z') ? code - 'a' + 'A' : code;
        else if (unicode)
            code = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(code), unicode));
        unicode::appendUtf8(key, code);
        name.remove_prefix(character->length);
    }
    return key;
}
#endif

}  // namespace

std::string nameKey(NameRule rule, std::string_view name) {
    return rule == NameRule::Exact ? std::string(name) : upperCase(name);
}

}  // namespace qx::conversion
