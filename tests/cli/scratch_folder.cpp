/*
 * Implements ScratchFolder around one root taken from makeUniqueDirectory with a "qx2qx1-cli-"
 * prefix. Every member resolves its relative name against that root, and the destructor removes
 * the whole tree.
 */
#include "scratch_folder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "unique_directory.h"

namespace qx::cli_test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : root_(test_common::makeUniqueDirectory("qx2qx1-cli-")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(root_, ignored);
}

void ScratchFolder::write(const std::string& relative, const Bytes& bytes) const {
    const fs::path target = root_ / relative;
    fs::create_directories(target.parent_path());
    // trunc replaces any earlier content; failures of both the open and the write show up in the
    // single stream check below.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
}

Bytes ScratchFolder::read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + relative);
    // istreambuf_iterator copies every byte unchanged, including whitespace.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchFolder::exists(const std::string& relative) const {
    // symlink_status makes a dangling symbolic link count as existing.
    return fs::exists(fs::symlink_status(root_ / relative));
}

std::set<std::string> ScratchFolder::tree() const {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        // generic_string gives forward slashes on every platform, so expected sets such as "out/"
        // match on Windows too.
        std::string name = fs::relative(entry.path(), root_).generic_string();
        if (entry.is_directory())
            name += '/';
        entries.insert(name);
    }
    return entries;
}

}  // namespace qx::cli_test
