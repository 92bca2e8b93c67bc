/*
 * Runs a program looked up on PATH through two pipes: the whole input is written to its standard
 * input, which is then closed, and its standard output is read to end of file before the child is
 * waited for. If either pipe cannot be made, the default result comes back, with status -1 and no
 * output.
 */
#include "tests/wastebasket/outside_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qx::testing {

OutsideResult runOutsideProgram(const std::vector<std::string>& arguments, const std::string& input) {
    int toChild[2];
    int fromChild[2];
    // Both pipes are close-on-exec, so the exec in the child drops every original pipe end; dup2
    // does not copy that flag, so the copies on descriptors 0 and 1 survive.
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return {};
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // Small inputs only: they fit the pipe, so writing before reading cannot stall.
    const auto ignored = ::write(toChild[1], input.data(), input.size());
    (void)ignored;
    ::close(toChild[1]);
    OutsideResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fromChild[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fromChild[0]);
    int status = 0;
    // Only a normal exit sets the status, so a signal, a failed fork or a failed wait leaves -1
    // alongside whatever output was read.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return result;
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

}  // namespace qx::testing
