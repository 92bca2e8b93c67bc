#pragma once

#include <string>
#include <vector>

#include "conversion/file_system.h"

namespace qx::conversion {

// The destination directories a run has renamed files into over older ones,
// each flushed to disk once, after the run's last rename, rather than after
// every map: a map replacing another is on disk before its rename, so a
// crash leaves the old map or the new one whatever the directory holds; the
// flush only makes the renames themselves last.
class DirectoryFlushes {
public:
    // `directory` will hold a rename over an older file (or a backup name).
    void owe(const std::string& directory);

    // Flushes every owed directory, in the order they were first owed, and
    // throws the first failure once each has been tried.
    void flush(FileSystem& fs);

    // The same when the run already ends with an error, which stays the one
    // reported.
    void flushAfterFailure(FileSystem& fs) noexcept;

private:
    std::vector<std::string> owed_;
};

}  // namespace qx::conversion
