/*
 * Runs the built qx2qx1 as a child process, optionally behind a launcher command, with its
 * standard output and error on pipes and its standard input on /dev/null. The constructor forks
 * and execs; finish() drains both pipes with poll until each reaches its end, kills the child once
 * if the deadline passes, then reaps it and decodes the wait status. running() only peeks at the
 * child and never reaps it. The reaped_ flag is shared state: the destructor kills and reaps any
 * child that finish() never reaped. runQx2qx1 is constructor plus finish() in one call.
 */
#include "qx2qx1_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qx::faults {

Qx2qx1Process::Qx2qx1Process(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& launcher) {
    int out[2];
    int err[2];
    // With O_CLOEXEC the pipe ends do not leak into the exec'd program; the copies dup2 makes onto
    // descriptors 1 and 2 do not carry the flag, so they survive exec.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> args = launcher;
    // The program's path follows the launcher's words; a launcher such as {"sh", "-c", script,
    // "sh"} receives it and the arguments as "$@".
    args.push_back(QX2QX1_PATH);
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The argv pointers point into `args`, which stays alive until execvp in the child.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Only the read ends stay open in the parent, so a read there meets end of file once every
    // holder of the write ends has closed them.
    outFd_ = out[0];
    errFd_ = err[0];
}

Qx2qx1Process::~Qx2qx1Process() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0)
        ::close(outFd_);
    if (errFd_ >= 0)
        ::close(errFd_);
}

void Qx2qx1Process::sendSignal(int signalNumber) { ::kill(pid_, signalNumber); }

bool Qx2qx1Process::running() {
    if (reaped_)
        return false;
    // WNOWAIT keeps the child for finish() to reap.
    siginfo_t info{};
    // With WNOHANG and nothing to report, waitid returns 0 and leaves si_pid at 0, which marks the
    // child as still running; an error counts as not running.
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

ProcessResult Qx2qx1Process::finish(std::chrono::milliseconds limit) {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The kill is sent only once; afterwards each poll waits at most one second.
        if (left.count() <= 0 && !result.timedOut) {
            result.timedOut = true;
            ::kill(pid_, SIGKILL);
        }
        const int ready = ::poll(fds, 2, result.timedOut ? 1000 : static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // A hang-up with no data left reads 0 bytes, which closes that pipe; its descriptor
            // becomes -1, which poll skips on later rounds.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? outFd_ : errFd_) = -1;
                --open;
            }
        }
        // After the kill, a whole second without output means something else keeps the pipes open.
        if (result.timedOut && ready == 0)
            break;  // a grandchild holds the pipes; give up on them
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    result.exited = WIFEXITED(status);
    // For example, a child killed on time-out gives exited false and status 9 (SIGKILL).
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}

ProcessResult runQx2qx1(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& launcher) {
    Qx2qx1Process process(arguments, launcher);
    return process.finish();
}

}  // namespace qx::faults
