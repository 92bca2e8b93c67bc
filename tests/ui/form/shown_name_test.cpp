/*
 * Checks qx::form::shownName on a table of raw name bytes, one parameterised test per case. Valid
 * UTF-8, multibyte letters and four-byte characters included, comes back unchanged. C0 controls
 * and DEL come back as visible pictures. C1 controls, line and bidi-control characters and
 * malformed input come back as a replacement mark, one mark per malformed byte, and an ASCII byte
 * after a cut-off sequence survives.
 */
#include "ui/form/shown_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct ShownCase {
    const char* what;
    std::string bytes;
    std::string shown;
};

// gtest finds this by argument-dependent lookup and prints a failing case by its label instead of
// its raw bytes.
void PrintTo(const ShownCase& shownCase, std::ostream* out) { *out << shownCase.what; }

class ShownNameTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownNameTest, ShowsTheNameOnOneRowWithVisibleMarks) {
    EXPECT_EQ(qx::form::shownName(GetParam().bytes), GetParam().shown);
}

// Literals are split where a hex escape would run on into a following letter such as b. The NUL
// case is built with its length of 3, since a plain literal would end at the NUL.
const ShownCase kShownCases[] = {
    {"plain name", "maps/x.map", "maps/x.map"},
    {"empty", "", ""},
    {"Polish letters kept", "Wyniki \xC5\xBC\xC3\xB3\xC5\x82w.map", "Wyniki \xC5\xBC\xC3\xB3\xC5\x82w.map"},
    {"four-byte character kept", "\xF0\x9F\x97\xBA.map", "\xF0\x9F\x97\xBA.map"},
    {"newline as its picture", "a\nb.map",
     "a\xE2\x90\x8A"
     "b.map"},
    {"escape sequence as a picture", "\x1B]0;x\x07.map", "\xE2\x90\x9B]0;x\xE2\x90\x87.map"},
    {"tab and carriage return", "\t\r", "\xE2\x90\x89\xE2\x90\x8D"},
    {"NUL byte", std::string("a\0b", 3),
     "a\xE2\x90\x80"
     "b"},
    {"delete", "a\x7F", "a\xE2\x90\xA1"},
    {"C1 control",
     "a\xC2\x85"
     "b",
     "a\xEF\xBF\xBD"
     "b"},
    {"line separator",
     "a\xE2\x80\xA8"
     "b",
     "a\xEF\xBF\xBD"
     "b"},
    {"right-to-left override", "x\xE2\x80\xAEpam.exe", "x\xEF\xBF\xBDpam.exe"},
    {"isolate", "\xE2\x81\xA6x", "\xEF\xBF\xBDx"},
    {"Latin-1 byte", "Wyniki \xB3.map", "Wyniki \xEF\xBF\xBD.map"},
    {"each stray byte one mark", "\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"cut-off sequence at the end", "a\xC5", "a\xEF\xBF\xBD"},
    {"cut-off sequence before ASCII", "\xE2\x82z", "\xEF\xBF\xBD\xEF\xBF\xBDz"},
    {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate half", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
};

INSTANTIATE_TEST_SUITE_P(Names, ShownNameTest, testing::ValuesIn(kShownCases),
                         [](const testing::TestParamInfo<ShownCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what)) {
                                 // Labels become test names with every non-alphanumeric character
                                 // turned into _, so labels must stay distinct after that. The
                                 // cast keeps isalnum defined for bytes above 127.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
