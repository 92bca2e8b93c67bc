/*
 * Lists a directory tree, recursively, into a sorted set of relative entries.
 */
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

// `prefix` carries the path from the top, so inside "a" the file "b.bin" goes in as "a/b.bin",
// after "a/".
void addTree(const std::string& directory, const std::string& prefix, std::set<std::string>& entries) {
    for (const std::string& name : namesIn(directory)) {
        const std::string path = directory + "/" + name;
        // A link to a directory is not descended.
        if (isDirectory(path)) {
            entries.insert(prefix + name + "/");
            addTree(path, prefix + name + "/", entries);
        } else {
            entries.insert(prefix + name);
        }
    }
}

}  // namespace

std::set<std::string> treeOf(const PathText& directory) {
    std::set<std::string> entries;
    addTree(directory.utf8(), "", entries);
    return entries;
}

}  // namespace qx::testing
