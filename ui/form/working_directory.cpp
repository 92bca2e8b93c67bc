/*
 * Changes the working directory and remembers its full path as a fallback for when the system
 * cannot name it.
 */
#include "ui/form/working_directory.h"

#include <system_error>

#include "ui/form/map_listing.h"

namespace qx::form {
namespace {

namespace fs = std::filesystem;

// Read and written on the window's thread only.
fs::path& entered() {
    static fs::path directory;
    return directory;
}

}  // namespace

void enterWorkingDirectory(const fs::path& directory) {
    std::error_code error;
    // Resolved before the change, as a relative path names a place under the old directory.
    const fs::path full = fs::absolute(directory, error);
    fs::current_path(directory, error);
    if (!error)
        entered() = full.empty() ? directory : full;
}

std::string workingDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return bytesOf(error ? entered() : current);
}

}  // namespace qx::form
