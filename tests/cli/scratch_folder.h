#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qx::cli_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes the file, creating its parent folders.
    void write(const std::string& relative, const Bytes& bytes) const;
    Bytes read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    // Every entry below the root, relative, folders with a trailing "/".
    std::set<std::string> tree() const;

private:
    std::filesystem::path root_;
};

}  // namespace qx::cli_test
