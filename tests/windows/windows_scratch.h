#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::windows_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the temporary directory, removed at the end. Paths
// are UTF-8 with "\" as Windows writes them.
class WindowsScratch {
public:
    WindowsScratch();
    ~WindowsScratch();
    WindowsScratch(const WindowsScratch&) = delete;
    WindowsScratch& operator=(const WindowsScratch&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "\\" + relative; }

private:
    std::string root_;
};

// Whole files by UTF-8 path, through the wide API with long-path prefixes.
void writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);
bool fileExists(const std::string& path);
unsigned long attributesOf(const std::string& path);
// Removes a folder with everything in it.
void removeTree(const std::string& folder);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// The 56-byte map with one ladder, and what it becomes.
Bytes ladderMap();
Bytes convertedLadderMap();

}  // namespace qx::windows_test
