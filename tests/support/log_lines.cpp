#include "tests/support/log_lines.h"

namespace qx::testing {

std::string hyphens(std::size_t count) { return std::string(count, '-'); }

std::string doneRule() {
    std::string rule = hyphens(86);
    rule += "   DONE   ";
    rule += hyphens(86);
    return rule;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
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
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace qx::testing
