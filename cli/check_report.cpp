#include "check_report.h"

#include <string>

namespace qx::cli {
namespace {

void line(std::FILE* out, const std::string& text) {
    std::fputs(text.c_str(), out);
    std::fputc('\n', out);
}

std::string verdict(const MapCheck& check) {
    if (check.error)
        return "would fail: " + *check.error;
    if (check.interrupted)
        return "check interrupted";
    return check.action == MapCheck::Action::Refuse ? "would be refused" : "would convert";
}

}  // namespace

void printMapCheck(const MapCheck& check, std::FILE* out) {
    line(out, check.path);
    if (check.mapBit)
        line(out, "  map bit: " + std::to_string(*check.mapBit));
    if (check.action == MapCheck::Action::Refuse)
        line(out, "  action: refuse (already in QX1 format)");
    else if (check.action == MapCheck::Action::Convert)
        line(out, check.mapBit == 20u ? "  action: convert (map bit 20 becomes 19)"
                                      : "  action: convert (map bit left as it is)");
    for (const auto offset : check.drops)
        line(out, "  drop: 4 bytes at offset " + std::to_string(offset));
    for (const auto& warning : check.warnings)
        line(out, "  " + warning);
    if (check.outputSize)
        line(out, "  output size: " + std::to_string(*check.outputSize) + " bytes");
    line(out, "  result: " + verdict(check));
    line(out, "");
}

void printCheckSummary(std::size_t checked, std::size_t failing, std::FILE* out) {
    line(out, std::to_string(checked) + " file(s) checked, " + std::to_string(failing) +
                  " would fail.");
}

}  // namespace qx::cli
