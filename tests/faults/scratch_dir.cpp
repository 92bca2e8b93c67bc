/*
 * Gives each fault test a scratch directory of its own and the file helpers they share. A
 * ScratchDir makes a fresh directory under $TMPDIR, or /tmp when that is unset or empty, and
 * removes it with all it holds when it goes out of scope. The free functions read and write whole
 * files, check names without following links, and list a directory's names in sorted order.
 */
#include "scratch_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qx::faults {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qx-faults-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX inside the buffer itself, so path_ is taken from
    // pattern only after the call has succeeded.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // The error code overload is used so that a directory that cannot be fully removed never makes
    // the destructor throw.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checking after the write catches a file that could not be opened as well as a short write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat reports on the name itself, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void makeDirectories(const std::string& path) { fs::create_directories(path); }

std::vector<std::string> listNames(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // An error, such as a missing directory, ends the loop and leaves the names gathered so far,
    // which is none when the directory cannot be opened.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qx::faults
