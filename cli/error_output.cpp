#include "error_output.h"

#include <cstdio>
#include <string>

#include "io_error.h"

namespace qx::cli {

void printError(std::string_view message) {
    const std::string line = "qx2qx1: " + qx::errorBoxText(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace qx::cli
