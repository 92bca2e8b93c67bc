#pragma once

#include <string>

namespace qx::cli {

// The version --version prints. On Windows it is read from the executable's
// own version record, as the window reads its own; elsewhere executables
// carry none and it is the version the build declares.
std::string programVersion();

}  // namespace qx::cli
