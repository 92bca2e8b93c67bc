#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <memory>
#include <string>
#include <vector>

// The built qx2qx1 as a child process: standard input from the null device,
// standard output and error captured, every signal at its default whatever
// the test program set. A child that has not ended a minute after its start
// is killed.
namespace qx::testing {

// On Windows the child's line ends ("\r\n") arrive as "\n", as elsewhere,
// so that one expected text serves both.
struct ProcessResult {
    bool exited = false;    // false: ended by a signal
    int status = -1;        // the exit status, or the signal's number
    bool timedOut = false;  // killed because it had not ended in time
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // Where the child starts; empty: where the test program is.
    std::string workingDirectory{};
    // POSIX only. A command that runs qx2qx1 with its arguments appended:
    // as another user (setpriv ...), or a shell that changes its standard
    // descriptors.
    std::vector<std::string> launcher{};
    // POSIX only. Standard error goes to a pseudo-terminal instead of a pipe.
    bool stderrOnTerminal = false;
    // POSIX only. Standard output goes to a pseudo-terminal instead of a pipe.
    bool stdoutOnTerminal = false;
};

class Qx2qx1Process {
public:
    explicit Qx2qx1Process(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
    ~Qx2qx1Process();
    Qx2qx1Process(const Qx2qx1Process&) = delete;
    Qx2qx1Process& operator=(const Qx2qx1Process&) = delete;

#ifdef _WIN32
    // Ends the child at once, as the task manager does, with this status.
    static constexpr int kTerminatedStatus = 99;
    void terminate();
#else
    pid_t pid() const;
    void sendSignal(int signalNumber);
    // Has not exited yet (the child is not reaped).
    bool running();
#endif

    // Reads the child's output until `text` has appeared on its standard
    // output; false when the output ended first.
    bool readUntilOutputHolds(const std::string& text);

    // Reads standard output and error to their end and reaps the child.
    ProcessResult finish();

private:
    struct Child;
    std::unique_ptr<Child> child_;
};

// qx2qx1 with these arguments, run to its end.
ProcessResult runQx2qx1(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

}  // namespace qx::testing
