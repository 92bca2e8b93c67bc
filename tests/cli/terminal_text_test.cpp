// What the command line writes to a terminal for a name that holds bytes a
// terminal would act on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cli/terminal_text.h"

namespace qx::cli {
namespace {

// One input text, the exact form escapedForTerminal must return for it, and a label naming the
// instance.
struct EscapeCase {
    const char* what;
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.what; }

class TerminalTextTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalTextTest, EscapesWhatATerminalWouldActOn) {
    EXPECT_EQ(escapedForTerminal(GetParam().text), GetParam().shown);
}

#ifdef _WIN32
// Expected form of a literal backslash: kept single on Windows and doubled elsewhere, so "a\nb"
// written with a real backslash shows as a\\nb.
const std::string kBackslash = "\\";
#else
const std::string kBackslash = "\\\\";
#endif

// Controls with a short C escape get it, other controls and DEL get three octal digits (ESC \033,
// NUL \000, DEL \177). Each byte of a two-byte C1 control, a stray byte or a cut-off sequence
// becomes octal on its own (0xC2 0x9B gives \302\233), while complete letters of any script pass
// unchanged.
const EscapeCase kEscapeCases[] = {
    {"PlainLine", "File opened to conversion: \"x.map\"", "File opened to conversion: \"x.map\""},
    {"Newline", "a\nb.map", "a\\nb.map"},
    {"ShortEscapes", "\a\b\t\v\f\r", "\\a\\b\\t\\v\\f\\r"},
    {"TitleSequence", "\x1B]0;owned\x07.map", "\\033]0;owned\\a.map"},
    {"ClearScreen", "\x1B[2J", "\\033[2J"},
    {"NulAndDelete", std::string("\0\x7F", 2), "\\000\\177"},
    {"C1ControlCsi",
     "x\xC2\x9B"
     "2J",
     "x\\302\\2332J"},
    {"StrayBytes", "Wyniki \xB3\xFF.map", "Wyniki \\263\\377.map"},
    {"CutOffSequence", "a\xC5", "a\\305"},
    {"LettersOfAnyScriptKept", "\xC5\xBC\xC3\xB3\xC5\x82w \xE5\x9C\xB0\xE5\x9B\xB3.map",
     "\xC5\xBC\xC3\xB3\xC5\x82w \xE5\x9C\xB0\xE5\x9B\xB3.map"},
    {"Backslash", "a\\nb", "a" + kBackslash + "nb"},
};

INSTANTIATE_TEST_SUITE_P(Texts, TerminalTextTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qx::cli
