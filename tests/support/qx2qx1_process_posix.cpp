// The child process on POSIX: posix_spawnp with a pipe (or a pseudo-terminal)
// for each of standard output and error, read with poll().
#include "tests/support/qx2qx1_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace qx::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeLimit = std::chrono::minutes(1);
// After the kill: how long the pipes may stay silent before a grandchild
// that still holds them is given up on.
constexpr int kDrainMs = 1000;

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A pseudo-terminal in raw mode, so that what the child writes arrives as is.
void openTerminal(int& master, int& slave) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        fail("posix_openpt");
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        fail("open pty");
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
}

}  // namespace

struct Qx2qx1Process::Child {
    pid_t pid = -1;
    int fds[2] = {-1, -1};  // standard output, standard error
    std::string sinks[2];
    bool reaped = false;
    bool timedOut = false;
    Clock::time_point deadline = Clock::now() + kTimeLimit;

    bool open() const { return fds[0] >= 0 || fds[1] >= 0; }

    void close(int i) {
        ::close(fds[i]);
        fds[i] = -1;
    }

    // Reads whatever the child writes until `done` or the end of both
    // streams; kills the child when its time is up.
    void pump(const std::function<bool()>& done) {
        while (open() && !done()) {
            int wait = kDrainMs;
            if (!timedOut) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) {
                    timedOut = true;
                    ::kill(pid, SIGKILL);
                } else {
                    wait = static_cast<int>(left.count());
                }
            }
            pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
            const int ready = ::poll(polled, 2, wait);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                fail("poll");
            }
            if (ready == 0 && timedOut) {
                close(0);  // a grandchild holds the pipes: give up on them
                close(1);
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i] < 0 || polled[i].revents == 0)
                    continue;
                char buffer[65536];
                const ssize_t n = ::read(fds[i], buffer, sizeof buffer);
                if (n > 0)
                    sinks[i].append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR)
                    close(i);  // the end of a pipe, or EIO from a terminal whose other side closed
            }
        }
    }
};

Qx2qx1Process::Qx2qx1Process(const std::vector<std::string>& arguments, const ProcessOptions& options)
    : child_(std::make_unique<Child>()) {
    int outPipe[2];
    int errPipe[2];
    if (options.stdoutOnTerminal)
        openTerminal(outPipe[0], outPipe[1]);
    else if (pipe2(outPipe, O_CLOEXEC) != 0)
        fail("pipe");
    if (options.stderrOnTerminal)
        openTerminal(errPipe[0], errPipe[1]);
    else if (pipe2(errPipe, O_CLOEXEC) != 0)
        fail("pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    // Whatever the test program set (gtest, a test's own handlers), the
    // child starts with every signal at its default and none blocked, so
    // that a signal the test sends acts on it as on a program run from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t every;
    sigfillset(&every);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &every);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argvStrings = options.launcher;
    argvStrings.push_back(QX2QX1_PATH);
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const int spawned = posix_spawnp(&child_->pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    child_->fds[0] = outPipe[0];
    child_->fds[1] = errPipe[0];
    if (spawned != 0) {
        errno = spawned;
        fail("posix_spawnp");
    }
}

Qx2qx1Process::~Qx2qx1Process() {
    if (child_->pid > 0 && !child_->reaped) {
        ::kill(child_->pid, SIGKILL);
        ::waitpid(child_->pid, nullptr, 0);
    }
    for (int i = 0; i < 2; ++i)
        if (child_->fds[i] >= 0)
            child_->close(i);
}

pid_t Qx2qx1Process::pid() const { return child_->pid; }

void Qx2qx1Process::sendSignal(int signalNumber) { ::kill(child_->pid, signalNumber); }

bool Qx2qx1Process::running() {
    if (child_->reaped)
        return false;
    // WNOWAIT keeps the child for finish() to reap.
    siginfo_t info{};
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(child_->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

bool Qx2qx1Process::readUntilOutputHolds(const std::string& text) {
    const std::string& out = child_->sinks[0];
    child_->pump([&] { return out.find(text) != std::string::npos; });
    return out.find(text) != std::string::npos;
}

ProcessResult Qx2qx1Process::finish() {
    child_->pump([] { return false; });
    ProcessResult result;
    result.out = std::move(child_->sinks[0]);
    result.err = std::move(child_->sinks[1]);
    result.timedOut = child_->timedOut;
    int status = 0;
    while (::waitpid(child_->pid, &status, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    child_->reaped = true;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = WTERMSIG(status);
    }
    return result;
}

ProcessResult runQx2qx1(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    Qx2qx1Process process(arguments, options);
    return process.finish();
}

}  // namespace qx::testing
