#include "cli/error_output.h"

#include <cerrno>
#include <string>

#include "cli/error_text.h"
#include "conversion/path_names.h"
#include "cli/terminal_text.h"

namespace qx::cli {

void printError(std::string_view message) {
    writeLine(stderr, "qx2qx1: " + qx::conversion::errorBoxText(message));
    std::fflush(stderr);
}

void printError(const qx::conversion::IoError& error) {
    if (error.path().empty()) {
        printError(explainedErrorText(error));
        return;
    }
    printError(error.path() + ": " + explainedErrorText(error));
}

void printMapError(const std::string& mapPath, const qx::conversion::IoError& error) {
    // The map itself, or a file named for it (its output, its temporary
    // file), names the map already.
    std::string message = error.path().empty() ? mapPath : error.path();
    if (qx::conversion::fileNameOf(message) != qx::conversion::fileNameOf(mapPath))
        message.insert(0, mapPath + ": ");
    message.append(": ").append(explainedErrorText(error));
    printError(message);
}

std::optional<int> flushFailure(std::FILE* out) {
    if (!out)
        return std::nullopt;
    // An earlier write may have failed already, its errno long gone.
    const int flushError = std::fflush(out) == 0 ? 0 : errno;
    if (flushError == 0 && !std::ferror(out))
        return std::nullopt;
    return flushError != 0 ? flushError : EIO;
}

void printOutputFailure(int errnoValue) {
    printError("standard output: " + qx::conversion::systemErrorText(errnoValue));
}

}  // namespace qx::cli
