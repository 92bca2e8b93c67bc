#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::cli {

// cmd.exe hands "maps\*.map" to the program as it was typed; Windows programs
// expand such FILE arguments themselves. These are the rules of that
// expansion, the listing of a directory being the caller's.

// The names of the plain files in `directory` ("" for the working directory).
using FileLister = std::function<std::vector<std::string>(const std::string& directory)>;

struct WildcardExpansion {
    std::vector<std::string> files;
    // The first pattern that matched no file; `files` is then incomplete.
    std::optional<std::string> unmatched;
};

// True when the argument's last part (after the last "\", "/" or drive colon)
// holds "*" or "?".
bool hasWildcard(std::string_view argument);

// Whether `name` matches `pattern`, "*" standing for any run of characters
// and "?" for one, letters compared without regard to case, as Windows
// compares names. Both are UTF-8.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// Each argument with a wildcard becomes the files of its directory that match
// it, sorted by name (without regard to case), each spelled with the
// argument's directory part as typed; any other argument stays as it is, in
// its place.
WildcardExpansion expandWildcards(const std::vector<std::string>& arguments, const FileLister& list);

#ifdef _WIN32
// The plain files of a directory, through FindFirstFileW.
std::vector<std::string> listWindowsDirectory(const std::string& directory);
#endif

}  // namespace qx::cli
