/*
 * Points standard error at an unlinked temporary file from construction until finish. finish
 * restores the saved descriptor and returns all that was written. The destructor calls finish;
 * once saved_ is -1, further calls return an empty string.
 */
#include "tests/faults/captured_stderr.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace qx::testing {

CapturedStderr::CapturedStderr() {
    char name[] = "/tmp/qx-stderr-XXXXXX";
    file_ = ::mkstemp(name);
    if (file_ < 0)
        throw std::runtime_error("mkstemp failed");
    ::unlink(name);
    // Pending stdio output is flushed first, so it reaches the old stderr and not the capture.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr() { finish(); }

std::string CapturedStderr::finish() {
    std::string text;
    if (saved_ < 0)
        return text;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread starts from offset 0 because the shared file position sits at the end after the
        // writes.
        const ssize_t n = ::pread(file_, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    ::close(file_);
    file_ = -1;
    return text;
}

}  // namespace qx::testing
