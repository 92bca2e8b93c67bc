#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Runs the built qx2qx1 as a child process with its own pipes.
namespace qx::cli_test {

struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // the exit status, or the signal's number
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string workingDirectory;
    // Standard error goes to a pseudo-terminal instead of a pipe.
    bool stderrOnTerminal = false;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void sendSignal(int signalNumber);

    // Reads the child's output until `text` has appeared on its standard
    // output; false when the output ended first.
    bool readUntilOutputHolds(const std::string& text);

    // Reads standard output and standard error to their end and reaps the child.
    ChildResult finish();

private:
    // Reads whatever the child writes until `done` or the end of both streams.
    void pump(const std::function<bool()>& done);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    std::string out_;
    std::string err_;
};

// Runs qx2qx1 to its end.
ChildResult runQx2qx1(const std::vector<std::string>& arguments, const ChildOptions& options);

}  // namespace qx::cli_test
