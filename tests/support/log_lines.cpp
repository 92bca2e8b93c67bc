/*
 * Builds the expected log text that tests compare against: fixed framing lines such as the hyphen
 * rules, the DONE rule, a QX2 map's opening and the cancellation notice, plus helpers that splice
 * line lists together. The other builders return vectors that joined concatenates. linesOf and
 * textOf convert between a captured stream and such a vector, so either side of a comparison can
 * be put in the other's form.
 */
#include "tests/support/log_lines.h"

namespace qx::testing {

std::string hyphens(std::size_t count) { return std::string(count, '-'); }

std::string doneRule() {
    // The rule is 86 + 10 + 86 = 182 characters long.
    std::string rule = hyphens(86);
    rule += "   DONE   ";
    rule += hyphens(86);
    return rule;
}

std::vector<std::string> qx2MapOpening(const std::string& name) {
    return {"File opened to conversion: \"" + name + "\"", "Map bit before conversion: 20",
            "Map format: QX2.", "Map bit changed to QX1 format: 19", "Searching for ladders..."};
}

std::vector<std::string> cancelledMapLines(const std::string& name) {
    // Seven lines in all, with 127-hyphen rules. The sixth line is a single space, unlike the
    // empty lines at both ends, and comparisons see that difference.
    return {"",
            hyphens(127),
            " File processing is breaking by user. The file \"" + name + "\" was not converted.",
            hyphens(127),
            " >>> Operation cancelled by user... <<<",
            " ",
            ""};
}

std::vector<std::string> ladderExampleBlock(const std::string& name, const std::string& savedPath) {
    // The five opening lines followed by four more, nine lines in all, ending with an empty line.
    return joined(
        {qx2MapOpening(name),
         {"position = 48", "Map converted to QX1 format successfully.", "File saved to: " + savedPath, ""}});
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops at the end of the text, so a final '\n' adds no empty line: "a\nb\n" gives
    // {"a","b"}, "a\n\nb" gives {"a","","b"}, and "" gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string textOf(const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, gets its '\n', so for lines holding no '\n' of their own
    // linesOf(textOf(v)) gives v back: {"a",""} becomes "a\n\n" and splits back to {"a",""}; an
    // empty vector gives "".
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace qx::testing
