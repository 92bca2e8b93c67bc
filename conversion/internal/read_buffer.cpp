#include "conversion/internal/read_buffer.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qx::conversion {
namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// From this length on the allocator maps a buffer's memory anew; a shorter
// one mostly reuses pages that are there already.
constexpr std::size_t kFreshFrom = 128 * 1024;

void mapPagesAtOnce(std::uint8_t* buffer, std::size_t size) {
    if (size < kFreshFrom)
        return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + size) / page * page;
    // Only whole pages of the buffer. A kernel without the call refuses it,
    // and the first read faults the pages in as before.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
#else
void mapPagesAtOnce(std::uint8_t*, std::size_t) {}
#endif

}  // namespace

std::unique_ptr<std::uint8_t[]> newReadBuffer(std::size_t size) {
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    mapPagesAtOnce(buffer.get(), size);
    return buffer;
}

}  // namespace qx::conversion
