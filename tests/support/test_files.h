#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

// Whole files and directories by path, to set a test up and to look at what
// it left. Paths are UTF-8, as the core takes them; on Windows they reach the
// system through the wide API, long ones with the "\\?\" prefix.
namespace qx::testing {

// A path as these helpers take it: UTF-8 text, or a std::filesystem::path,
// which is converted (its narrow form is not UTF-8 on Windows).
class PathText {
public:
    PathText(const std::string& utf8) : utf8_(utf8) {}
    PathText(const char* utf8) : utf8_(utf8) {}
    PathText(const std::filesystem::path& path);

    const std::string& utf8() const { return utf8_; }

private:
    std::string utf8_;
};

// A folder or file name that the system takes but that is not valid text:
// bytes that are no UTF-8 on POSIX, an unpaired surrogate on Windows (as the
// program's paths spell it, WTF-8).
std::string nameThatIsNotText();

// Writes the file anew; its directory must exist.
void writeFile(const PathText& path, const Bytes& bytes);
// The whole file; throws when it cannot be read.
Bytes readFile(const PathText& path);

// The name itself is there: a link counts, whatever it points to.
bool pathExists(const PathText& path);
// The name itself is a plain file, or a directory (a link to one is neither).
bool isRegularFile(const PathText& path);
bool isDirectory(const PathText& path);

// Read-only as the system marks it: no write bit on Linux, the read-only
// attribute on Windows.
void makeReadOnly(const PathText& path);
bool isReadOnly(const PathText& path);

void makeDirectories(const PathText& path);
// Removes the file or the directory with everything in it; nothing there is
// no error.
void removeTree(const PathText& path);

// The names in a directory, sorted; empty when it does not exist.
std::vector<std::string> namesIn(const PathText& directory);
// Every entry below `directory`: relative, "/" between names, a directory
// with a trailing "/".
std::set<std::string> treeOf(const PathText& directory);

}  // namespace qx::testing
