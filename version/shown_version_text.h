#pragma once

#include <string>

namespace qx::version {

// The version text the windows show for the named executable (UTF-8; a
// relative name is taken against the working directory): its version
// record's file version. Started from another directory, the program still
// reads its own record when the name is its own; where executables carry no
// record, or it cannot be read, the version the build declares stands in.
std::string shownVersionText(const std::string& fileName);

}  // namespace qx::version
