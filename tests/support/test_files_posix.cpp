/*
 * POSIX forms of the whole-file helpers. Paths go to the system as their UTF-8 bytes, lstat judges
 * a link as itself, and read-only means no write bit for anyone.
 */
#include "tests/support/test_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qx::testing {

namespace fs = std::filesystem;

namespace {

bool hasType(const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

PathText::PathText(const fs::path& path) : utf8_(path.string()) {}

// Bytes FF and FE never occur in UTF-8, yet a POSIX file name may hold them.
std::string nameThatIsNotText() { return "bad\xff\xfe name"; }

void writeFile(const PathText& path, const Bytes& bytes) {
    std::ofstream out(path.utf8(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this one test covers both opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write " + path.utf8());
}

Bytes readFile(const PathText& path) {
    std::ifstream in(path.utf8(), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.utf8());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pathExists(const PathText& path) {
    struct stat st {};
    return ::lstat(path.utf8().c_str(), &st) == 0;
}

bool isRegularFile(const PathText& path) { return hasType(path.utf8(), S_IFREG); }

bool isDirectory(const PathText& path) { return hasType(path.utf8(), S_IFDIR); }

void makeReadOnly(const PathText& path) {
    if (::chmod(path.utf8().c_str(), 0444) != 0)
        throw std::runtime_error("cannot make " + path.utf8() + " read-only");
}

bool isReadOnly(const PathText& path) {
    struct stat st {};
    // stat follows a link, so the target's mode is judged; any one of the owner, group or other
    // write bits keeps it writable.
    return ::stat(path.utf8().c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

void makeDirectories(const PathText& path) { fs::create_directories(path.utf8()); }

void removeTree(const PathText& path) {
    // Errors are dropped, so a path that is missing is no error.
    std::error_code ignored;
    fs::remove_all(path.utf8(), ignored);
}

std::vector<std::string> namesIn(const PathText& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing directory gives an empty list, and an error partway stops with the names read so
    // far; the sort makes the listing order fixed.
    for (fs::directory_iterator it(directory.utf8(), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qx::testing
