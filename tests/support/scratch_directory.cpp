/*
 * Makes a uniquely named folder under the temporary directory for each object and removes it with
 * its contents when the object goes. The other members join relative names onto it and pass them
 * to the whole-file helpers.
 */
#include "tests/support/scratch_directory.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "conversion/path_names.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

// What ends a directory's name in a path.
#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

// As mkdtemp does, but on every system: making a directory fails when its
// name is taken, so no two tests get the same one.
std::string makeUniqueDirectory() {
    // There is one generator per process, seeded once. Because create_directory returns false for
    // a name that exists, a clash costs only another try, up to 100.
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "qx-tests-";
        name += std::to_string(random());
        const std::filesystem::path candidate = base / name;
        if (std::filesystem::create_directory(candidate))
            return PathText(candidate).utf8();
    }
    throw std::runtime_error("cannot make a scratch directory under " + PathText(base).utf8());
}

}  // namespace

ScratchDirectory::ScratchDirectory() : path_(makeUniqueDirectory()) {}

ScratchDirectory::~ScratchDirectory() { removeTree(path_); }

std::string ScratchDirectory::operator/(std::string_view relative) const {
    std::string path = path_;
    path += conversion::kPathSeparator;
    path += relative;
    return path;
}

std::string ScratchDirectory::write(std::string_view relative, const Bytes& bytes) const {
    const std::string path = *this / relative;
    const std::size_t end = path.find_last_of(kSeparators);
    // With path_ "/tmp/qx-tests-7" (15 chars), "a/b.bin" puts its last separator at 17 > 15, so
    // "/tmp/qx-tests-7/a" is made. "b.bin" puts it at 15 and makes nothing.
    if (end > path_.size())
        makeDirectories(path.substr(0, end));
    writeFile(path, bytes);
    return path;
}

Bytes ScratchDirectory::read(std::string_view relative) const { return readFile(*this / relative); }

bool ScratchDirectory::exists(std::string_view relative) const { return pathExists(*this / relative); }

std::set<std::string> ScratchDirectory::tree() const { return treeOf(path_); }

}  // namespace qx::testing
