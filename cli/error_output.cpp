#include "error_output.h"

#include <cerrno>
#include <string>

#include "io_error.h"

namespace qx::cli {

void printError(std::string_view message) {
    const std::string line = "qx2qx1: " + qx::errorBoxText(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool flushOutput(std::FILE* out) {
    if (!out)
        return true;
    // An earlier write may have failed already, its errno long gone.
    const int flushError = std::fflush(out) == 0 ? 0 : errno;
    if (flushError == 0 && !std::ferror(out))
        return true;
    printError(qx::systemErrorText(flushError != 0 ? flushError : EIO));
    return false;
}

}  // namespace qx::cli
