/*
 * Lists /proc/self/fd and keeps each entry whose whole name is a decimal number, as a descriptor
 * number.
 */
#include "tests/support/open_descriptors.h"

#include <dirent.h>

#include <cstdlib>
#include <stdexcept>

namespace qx::testing {

std::set<int> openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        throw std::runtime_error("cannot list /proc/self/fd");
    std::set<int> open;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // "." and ".." fail because strtol consumes nothing; the descriptor opendir itself holds
        // is left out so it never shows as a leak.
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(dir))
            open.insert(static_cast<int>(fd));
    }
    ::closedir(dir);
    return open;
}

}  // namespace qx::testing
