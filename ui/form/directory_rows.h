#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qx::form {

// The rows of the classic directory tree, which both windows draw: the
// directory's path from its root, one level per component, then its
// subfolders one level further in. Names of any bytes are listed: a row shows
// its name as text and keeps the real path, which opening the row makes
// current. A folder that cannot be listed gets a row that says why.
struct DirectoryRow {
    enum class Kind {
        Step,       // the root or a folder on the path, the directory itself last
        Subfolder,  // a folder inside the directory
        Note,       // not a folder: why the directory shows no subfolders
    };
    Kind kind;
    int level;                   // 0 for the root
    std::string text;            // as shown (shownName), UTF-8
    std::filesystem::path path;  // empty for a note
    bool operator==(const DirectoryRow&) const = default;
};

struct DirectoryRows {
    std::vector<DirectoryRow> rows;
    std::size_t current = 0;  // the directory's own row
    bool operator==(const DirectoryRows&) const = default;
};

// Absolute and without "." or "..", no trailing separator but a root's: the
// form a tree shows and compares. Relative paths are taken against the
// working directory.
std::filesystem::path normalisedDirectory(const std::filesystem::path& path);

// The rows for `directory` (normalised first). Subfolders are sorted by name
// without regard to the case of letters; hidden ones are listed too.
DirectoryRows directoryRows(const std::filesystem::path& directory);

// The directory a tree shows after a relisting: `directory` while it is one,
// else its nearest parent that still is.
std::filesystem::path nearestExistingDirectory(const std::filesystem::path& directory);

// Where the trees and file views start: the working directory, or an empty
// path when the system cannot say what it is (it was removed).
std::filesystem::path startDirectory();

}  // namespace qx::form
