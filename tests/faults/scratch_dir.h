#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under $TMPDIR (or /tmp) for one test, removed with
// everything in it afterwards, and the few file helpers the tests share.
namespace qx::faults {

using Bytes = std::vector<std::uint8_t>;

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the directory.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
bool pathExists(const std::string& path);  // the name itself, links not followed
bool isRegularFile(const std::string& path);  // the name itself is a plain file
void makeDirectories(const std::string& path);
// The names in a directory, sorted; empty when it does not exist.
std::vector<std::string> listNames(const std::string& directory);

}  // namespace qx::faults
