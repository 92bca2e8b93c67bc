/*
 * Lists a directory tree from the file system: a path is normalised, split into its ancestors from
 * the root down, and followed by its subfolders in case-blind order. Each file-system call here
 * takes an error_code, so a gone or unreadable folder gives a note row instead of an exception.
 */
#include "ui/form/directory_rows.h"

#include <algorithm>
#include <system_error>

#include "ui/form/form_texts.h"
#include "ui/form/map_listing.h"
#include "ui/form/shown_name.h"

namespace qx::form {

namespace fs = std::filesystem;

namespace {

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// By name without regard to case; names that differ only in case keep one
// order too.
bool namedBefore(const std::string& a, const std::string& b) {
    const auto folded = [](const std::string& x, const std::string& y) {
        // Bytes compare as unsigned, so names with bytes of 0x80 and above sort after ASCII ones.
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
            return static_cast<unsigned char>(foldCase(p)) < static_cast<unsigned char>(foldCase(q));
        });
    };
    if (folded(a, b))
        return true;
    // When the folded names are equal, plain byte order decides: for "Maps" and "maps", 'M' (0x4D)
    // is below 'm' (0x6D), so "Maps" comes first.
    return !folded(b, a) && a < b;
}

bool isDirectory(const fs::path& path) {
    std::error_code error;
    // Any error, such as a missing path, counts as not a directory.
    return fs::is_directory(path, error);
}

}  // namespace

fs::path normalisedDirectory(const fs::path& path) {
    if (path.empty())
        return path;
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // If the absolute form cannot be worked out, the path is kept as given.
    if (error)
        absolute = path;
    absolute = absolute.lexically_normal();
    // "/maps/" and "/maps" are one directory; a root keeps its separator.
    if (absolute.has_relative_path() && !absolute.has_filename())
        absolute = absolute.parent_path();
    return absolute;
}

DirectoryRows directoryRows(const fs::path& wanted) {
    DirectoryRows tree;
    const fs::path directory = normalisedDirectory(wanted);
    if (directory.empty()) {
        tree.rows.push_back({DirectoryRow::Kind::Note, 0, workingFolderUnknown(), {}});
        return tree;
    }
    // From the root down to the directory, one level each.
    std::vector<fs::path> chain;
    // Stops at the path with no relative part, the root: "/maps/a" collects "/maps/a", "/maps" and
    // "/".
    for (fs::path step = directory;; step = step.parent_path()) {
        chain.push_back(step);
        if (!step.has_relative_path())
            break;
    }
    std::reverse(chain.begin(), chain.end());
    int level = 0;
    for (const fs::path& step : chain) {
        // A root has no file name, so it is shown whole.
        const fs::path shown = step.has_relative_path() ? step.filename() : step;
        tree.rows.push_back({DirectoryRow::Kind::Step, level++, shownName(bytesOf(shown)), step});
    }
    tree.current = tree.rows.size() - 1;

    std::vector<std::string> names;
    std::error_code error;
    // Listing stops at the first error; an entry whose kind cannot be read is left out.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            names.push_back(bytesOf(it->path().filename()));
    }
    // Subfolders gathered before the error are dropped, and the note sits one level below the
    // directory's row.
    if (error) {
        tree.rows.push_back({DirectoryRow::Kind::Note, level, folderNotListed(error.message()), {}});
        return tree;
    }
    std::sort(names.begin(), names.end(), namedBefore);
    for (const std::string& name : names)
        tree.rows.push_back(
            {DirectoryRow::Kind::Subfolder, level, shownName(name), directory / pathOfBytes(name)});
    return tree;
}

fs::path nearestExistingDirectory(const fs::path& directory) {
    fs::path existing = directory;
    // A root is returned even when it is not a directory, so the climb always ends.
    while (!existing.empty() && !isDirectory(existing) && existing.has_relative_path())
        existing = existing.parent_path();
    return existing;
}

fs::path startDirectory() {
    std::error_code error;
    fs::path directory = fs::current_path(error);
    // An empty result makes directoryRows show a single note row.
    return error ? fs::path() : normalisedDirectory(directory);
}

}  // namespace qx::form
