#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the built qx2qx1 as a child process with its own pipes.
namespace qx::cli_test {

// On Windows the child's console line ends ("\r\n") arrive as "\n", as
// elsewhere, so that one expected text serves both.
struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // the exit status, or the signal's number
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string workingDirectory;
    // Standard error goes to a pseudo-terminal instead of a pipe (POSIX).
    bool stderrOnTerminal = false;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

#ifdef _WIN32
    // Ends the child at once, as the task manager does, with this status.
    static constexpr int kTerminatedStatus = 99;
    void terminate();
#else
    pid_t pid() const { return pid_; }
    void sendSignal(int signalNumber);
#endif

    // Reads the child's output until `text` has appeared on its standard
    // output; false when the output ended first.
    bool readUntilOutputHolds(const std::string& text);

    // Reads standard output and standard error to their end and reaps the child.
    ChildResult finish();

private:
#ifdef _WIN32
    struct Windows;
    std::unique_ptr<Windows> windows_;
#else
    // Reads whatever the child writes until `done` or the end of both streams.
    void pump(const std::function<bool()>& done);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    std::string out_;
    std::string err_;
#endif
};

// Runs qx2qx1 to its end.
ChildResult runQx2qx1(const std::vector<std::string>& arguments, const ChildOptions& options);

}  // namespace qx::cli_test
