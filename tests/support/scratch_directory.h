#pragma once

#include <set>
#include <string>
#include <string_view>

#include "tests/support/bytes.h"

namespace qx::testing {

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the object goes. Its paths are UTF-8 with the
// system's separator, as the core takes them.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory itself, without a trailing separator.
    const std::string& path() const { return path_; }
    // `relative` inside it.
    std::string operator/(std::string_view relative) const;

    // By names relative to the directory. write() makes the file's
    // directories first and gives its full path.
    std::string write(std::string_view relative, const Bytes& bytes) const;
    Bytes read(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    // Every entry below it, as treeOf() gives them.
    std::set<std::string> tree() const;

private:
    std::string path_;
};

}  // namespace qx::testing
