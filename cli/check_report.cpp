/*
 * Writes the --check report to the printer's stream as the run's events arrive: a path line when a
 * map starts, then indented lines for its map bit and action, each drop and each warning. When the
 * map ends it writes the output size, a clash note, the verdict and a blank line. `summary` closes
 * the report with the totals it is given.
 */
#include "cli/check_report.h"

#include <string>

#include "conversion/log_texts.h"
#include "conversion/map_format.h"
#include "cli/terminal_text.h"

namespace qx::cli {
namespace {

void line(std::FILE* out, const std::string& text) { writeLine(out, text); }

// The order of the tests sets which fact wins: an error beats an interruption, an interruption
// beats a clash, and only then does the action decide. A map with both an error and a `sameNameAs`
// therefore reads "would fail: …".
std::string verdict(const MapCheck& check) {
    if (check.error)
        return "would fail: " + *check.error;
    if (check.interrupted)
        return "check interrupted";
    if (check.sameNameAs)
        return "would clash";
    return check.action == MapCheck::Action::Refuse ? "would be refused" : "would convert";
}

}  // namespace

void CheckReportPrinter::mapStarted(const std::string& path) { line(out_, path); }

// Dereferences `mapBit` without a test, so it must only be called once the bit has been read. A
// converted map whose bit equals `kQx2MapBit` gets the line naming the rewrite; any other bit is
// converted and left as it is.
void CheckReportPrinter::mapBitRead(const MapCheck& check) {
    line(out_, "  map bit: " + std::to_string(*check.mapBit));
    if (check.action == MapCheck::Action::Refuse)
        line(out_, "  action: refuse (already in QX1 format)");
    else
        line(out_, check.mapBit == qx::conversion::map_format::kQx2MapBit
                       ? "  action: convert (map bit " +
                             std::to_string(qx::conversion::map_format::kQx2MapBit) + " becomes " +
                             std::to_string(qx::conversion::map_format::kQx1MapBit) + ")"
                       : "  action: convert (map bit left as it is)");
}

// The byte count in the text is fixed; the offset is printed in decimal.
void CheckReportPrinter::dropFound(qx::conversion::Offset offset) {
    line(out_, "  drop: 4 bytes at offset " + std::to_string(offset));
}

void CheckReportPrinter::warningFound(qx::conversion::PassWarning kind, qx::conversion::Offset offset) {
    line(out_, "  " + qx::conversion::text::passWarning(kind, offset));
}

void CheckReportPrinter::mapFinished(const MapCheck& check) {
    if (check.outputSize)
        line(out_, "  output size: " + std::to_string(*check.outputSize) + " bytes");
    if (check.sameNameAs)
        line(out_, "  clash: " + *check.sameNameAs +
                       " is another map of this file name; converted into one folder, one of the two "
                       "is refused");
    line(out_, "  result: " + verdict(check));
    line(out_, "");
}

// `checked` and `failing` come from the caller; the check host leaves interrupted maps out of
// both.
void CheckReportPrinter::summary(std::size_t checked, std::size_t failing) {
    line(out_, std::to_string(checked) + " file(s) checked, " + std::to_string(failing) + " would fail.");
}

}  // namespace qx::cli
