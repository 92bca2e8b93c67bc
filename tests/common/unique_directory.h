#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace qx::test_common {

// Makes a new, empty directory under the system's temporary directory whose
// name starts with `prefix`, as mkdtemp does but on every system: creating a
// directory fails when the name is taken, so no two callers get the same one.
inline std::filesystem::path makeUniqueDirectory(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot make a directory for " + prefix + " under " + base.string());
}

}  // namespace qx::test_common
