#pragma once

#include <functional>
#include <memory>

#include "conversion/file_system.h"

namespace qx::conversion {

// Which copies of unchanged spans a temporary file hands to its copier thread;
// the others run on the caller's thread.
enum class CopierUse {
    LongMaps,  // those of a map long enough for the thread to pay, once the thread runs
    Always,    // every one, from the first
    Never,
};

// The POSIX file system. Without `unnamedTemporaries` private temporary files
// get locked names of their own from the start, as on file systems that
// refuse unnamed files; systemFileSystem() uses unnamed ones where it can,
// and the copier for long maps.
// `betweenOpenAndLock`, if given, is called each time the shared temporary
// file has been opened and is not held yet: where a test lets another run
// take the file first.
std::unique_ptr<FileSystem> makePosixFileSystem(bool unnamedTemporaries,
                                                CopierUse copier = CopierUse::LongMaps,
                                                std::function<void()> betweenOpenAndLock = {});

}  // namespace qx::conversion
