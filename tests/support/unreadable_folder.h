#pragma once

#include <string>

namespace qx::testing {

// A folder that this thread can enter but not list, while the object lives:
// its mode is 0111, and a root thread gives up the rights that would let it
// read the folder anyway (it takes them back at the end). POSIX only.
class UnreadableFolder {
public:
    explicit UnreadableFolder(std::string path);
    ~UnreadableFolder();
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

private:
    std::string path_;
    bool rightsDropped_ = false;
};

}  // namespace qx::testing
