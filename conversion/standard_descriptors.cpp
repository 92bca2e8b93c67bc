#include "conversion/standard_descriptors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/internal/unique_descriptor.h"
#endif

namespace qx::conversion {

void reserveStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free descriptor, which is this one: it
        // stays open for the process's life. Any other is closed again.
        UniqueDescriptor opened(::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY));
        if (opened.get() == fd)
            opened.release();
    }
#endif
}

}  // namespace qx::conversion
