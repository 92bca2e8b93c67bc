/*
 * Splits the file name off a path and joins a directory to a name, taking either slash as a
 * directory's end so that no doubled separator appears.
 */
#include "conversion/path_names.h"

namespace qx::conversion {

std::string_view fileNameOf(std::string_view path) {
#ifdef _WIN32
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    // No separator: the whole path is the name; "maps/" gives an empty name.
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string joinPath(std::string_view directory, std::string_view name) {
    if (directory.empty())
        return std::string(name);
    std::string path(directory);
    if (path.back() != kPathSeparator && path.back() != '/')
        path += kPathSeparator;
    path += name;
    return path;
}

}  // namespace qx::conversion
