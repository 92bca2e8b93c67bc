/*
 * Gives each test object its own uniquely named directory and deletes it, with its contents, when
 * the object is destroyed. writeFile and readFile move whole files as raw bytes and throw
 * runtime_error when the stream fails.
 */
#include "scratch_directory.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "unique_directory.h"

namespace qx::testing {

ScratchDirectory::ScratchDirectory() : path_(test_common::makeUniqueDirectory("qx_core_tests.")) {}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // Reads byte by byte until end of file, so an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qx::testing
