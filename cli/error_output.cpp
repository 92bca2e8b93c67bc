#include "error_output.h"

#include <cerrno>
#include <string>

namespace qx::cli {

void printError(std::string_view message) {
    const std::string line = "qx2qx1: " + qx::errorBoxText(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void printError(const qx::IoError& error) {
    if (error.path().empty()) {
        printError(error.what());
        return;
    }
    printError(error.path() + ": " + error.what());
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
    printError("standard output: " + qx::systemErrorText(errnoValue));
}

}  // namespace qx::cli
