#pragma once

#include <string>

#include "file_system.h"

namespace qx {

// Puts the finished temporary file into `destDir` (created with its parents
// when missing) under `fileName`, replacing a file of that name atomically:
// at every moment the destination holds either the old file or the complete
// new one. Across file systems the bytes are copied into a staging file next
// to the destination, flushed to disk and renamed over it.
void placeOutput(FileSystem& fs, const std::string& temporaryPath, const std::string& destDir,
                 const std::string& fileName);

}  // namespace qx
