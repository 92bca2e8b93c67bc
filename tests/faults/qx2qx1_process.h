#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The built qx2qx1, run as a child process with its output captured.
namespace qx::faults {

struct ProcessResult {
    bool exited = false;    // false: ended by a signal (or killed on time-out)
    int status = -1;        // the exit status, or the signal's number
    bool timedOut = false;  // had to be killed because it did not end in time
    std::string out;
    std::string err;
};

class Qx2qx1Process {
public:
    // `launcher` runs qx2qx1 with its arguments appended: another user
    // (setpriv ...), or a shell that redirects its standard descriptors.
    explicit Qx2qx1Process(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& launcher = {});
    ~Qx2qx1Process();
    Qx2qx1Process(const Qx2qx1Process&) = delete;
    Qx2qx1Process& operator=(const Qx2qx1Process&) = delete;

    void sendSignal(int signalNumber);
    pid_t pid() const { return pid_; }
    bool running();  // has not exited yet (the child is not reaped)

    // Reads both outputs to their end and reaps the child; kills it first
    // when it has not ended within `limit`.
    ProcessResult finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    int waitStatus_ = 0;
};

// qx2qx1 with these arguments, run to its end.
ProcessResult runQx2qx1(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& launcher = {});

}  // namespace qx::faults
