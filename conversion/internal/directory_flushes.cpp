#include "conversion/internal/directory_flushes.h"

#include <algorithm>
#include <exception>

namespace qx::conversion {

void DirectoryFlushes::owe(const std::string& directory) {
    // A run writes to one or a few directories: a look through them is cheap.
    if (std::find(owed_.begin(), owed_.end(), directory) == owed_.end())
        owed_.push_back(directory);
}

void DirectoryFlushes::flush(FileSystem& fs) {
    std::exception_ptr first;
    for (const auto& directory : owed_) {
        try {
            fs.syncDirectory(directory);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    owed_.clear();
    if (first)
        std::rethrow_exception(first);
}

void DirectoryFlushes::flushAfterFailure(FileSystem& fs) noexcept {
    try {
        flush(fs);
    } catch (...) {
        // The error that ended the run is the one to report.
    }
}

}  // namespace qx::conversion
