#pragma once

#include <memory>

#include "conversion/file_system.h"

namespace qx::conversion {

// The POSIX file system. Without `unnamedTemporaries` private temporary files
// get locked names of their own from the start, as on file systems that
// refuse unnamed files; systemFileSystem() uses unnamed ones where it can.
std::unique_ptr<FileSystem> makePosixFileSystem(bool unnamedTemporaries);

}  // namespace qx::conversion
