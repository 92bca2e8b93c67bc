#pragma once

#include <string>

// Sends this process's standard error into a file for as long as it lives,
// so that a test can read what a command running in-process printed there.
namespace qx::testing {

class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Ends the capture and returns what was written.
    std::string finish();

private:
    int saved_ = -1;
    int file_ = -1;
};

}  // namespace qx::testing
