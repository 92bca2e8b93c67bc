/*
 * Turns the exception that ended a run into an error box's text and details. describeRunError
 * rethrows it to learn its type; for an IoError, detailsOf gathers labelled lines through addLine,
 * and any other exception gives text only.
 */
#include "ui/form/run_error_report.h"

#include "conversion/io_error.h"

#include "ui/form/shown_name.h"

namespace qx::form {
namespace {

void addLine(std::string& lines, std::string_view label, std::string_view value) {
    // A newline goes only between lines, so the details never start with one.
    if (!lines.empty())
        lines += '\n';
    lines.append(label);
    lines.append(value);
}

std::string detailsOf(const qx::conversion::IoError& error) {
    std::string lines;
    // The empty map's text is the classic gauge's; say what it means.
    if (error.kind() == qx::conversion::IoError::Kind::GaugeRange)
        addLine(lines, "", qx::conversion::errorBoxText(qx::conversion::IoError::kEmptyMapReason));
    if (!error.path().empty())
        addLine(lines, "File: ", shownName(error.path()));
    if (!error.operation().empty())
        addLine(lines, "While: ", error.operation());
    // The system's code is shown only beside a description; a code without one adds no line.
    if (const std::string system = error.systemDescription(); !system.empty()) {
        std::string label = "System error ";
        label.append(std::to_string(error.code()));
        label.append(": ");
        addLine(lines, label, system);
    }
    return lines;
}

}  // namespace

RunErrorReport describeRunError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const qx::conversion::IoError& e) {
        // The message passes through shownName, so a control character or bad byte in a path shows
        // as a mark.
        return {shownName(qx::conversion::errorBoxText(e.what())), detailsOf(e)};
    } catch (const std::exception& e) {
        return {shownName(qx::conversion::errorBoxText(e.what())), {}};
    } catch (...) {
        // An exception of no known type still ends in a box, with fixed text and no details.
        return {qx::conversion::errorBoxText("Unknown error"), {}};
    }
}

}  // namespace qx::form
