#pragma once

#include <optional>
#include <string>

namespace qx::version {

// The file version in the version record of the named file (UTF-8; a
// relative name is taken against the working directory) as four decimal
// numbers joined by ".": "2.1.3.7". Nothing when the file has no record, or
// on systems whose executables carry none.
std::optional<std::string> GetFileVersionText(const std::string& fileName);

// The same for the running program's own executable.
std::optional<std::string> ownFileVersionText();

}  // namespace qx::version
