#pragma once

#include <string>
#include <string_view>

namespace qx::conversion {

// The platform's path separator.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The file name of a path: on Windows the part after the last "\", "/" or
// drive colon; elsewhere the part after the last "/" (a colon is an ordinary
// character there).
std::string_view fileNameOf(std::string_view path);

// `directory` and `name` with one separator between them, unless the
// directory is empty (then `name` alone, relative to the working directory).
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace qx::conversion
