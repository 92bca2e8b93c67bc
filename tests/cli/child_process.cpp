/*
 * Starts the program at QX2QX1_PATH with stdin on /dev/null and stdout on a pipe. Stderr goes to a
 * pipe or, when asked, to a raw pseudo-terminal. Both streams are gathered while the child runs,
 * and its end is then reaped. The constructor spawns; readUntilOutputHolds can wait for text in
 * stdout before sendSignal; finish drains both streams to their end, then waits. The destructor
 * kills and reaps a child that finish never reaped, and closes whichever read ends are still open.
 * runQx2qx1 is spawn then finish.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace qx::cli_test {
namespace {

// Builds the error from errno, so a caller whose failure comes back as a return value must put it
// in errno first.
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

// Every descriptor is O_CLOEXEC, so the child keeps only the dup2 copies on 1 and 2. The parent
// closes its write ends after spawning; otherwise reading would never reach end of stream after
// the child exits.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0)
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
    // An empty folder means the child inherits the test's working directory.
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    // The child starts with default signal handling whatever the test runner set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    // SIGINT, SIGTERM and SIGPIPE go back to their default actions, and the empty mask unblocks
    // every signal in the child.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // argv[0] is the program's path. The pointers point into argvStrings, which stays untouched
    // until the spawn.
    std::vector<std::string> argvStrings{QX2QX1_PATH};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const int spawned =
        posix_spawn(&pid_, QX2QX1_PATH, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno.
        errno = spawned;
        fail("posix_spawn");
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0)
        close(outFd_);
    if (errFd_ >= 0)
        close(errFd_);
}

void ChildProcess::sendSignal(int signalNumber) { kill(pid_, signalNumber); }

// Returns false when both streams closed before stdout contained the text.
bool ChildProcess::readUntilOutputHolds(const std::string& text) {
    pump([&] { return out_.find(text) != std::string::npos; });
    return out_.find(text) != std::string::npos;
}

// The loop stops when done() holds or both streams are closed. poll skips a descriptor set to -1.
// Each round reads at most 64 KiB from each ready stream, and a stream that only hung up reads 0
// and is closed.
void ChildProcess::pump(const std::function<bool()>& done) {
    int* fds[2] = {&outFd_, &errFd_};
    std::string* sinks[2] = {&out_, &err_};
    while ((outFd_ >= 0 || errFd_ >= 0) && !done()) {
        pollfd polled[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (poll(polled, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0 || polled[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(*fds[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // End of a pipe, or EIO from a terminal whose other side closed.
                close(*fds[i]);
                *fds[i] = -1;
            }
        }
    }
}

// Draining first means the child never blocks on a full pipe while being waited for. If a signal
// ended the child, status holds that signal's number and exited stays false.
ChildResult ChildProcess::finish() {
    pump([] { return false; });
    ChildResult result;
    result.out = std::move(out_);
    result.err = std::move(err_);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    reaped_ = true;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.status = WTERMSIG(status);
    }
    return result;
}

ChildResult runQx2qx1(const std::vector<std::string>& arguments, const ChildOptions& options) {
    ChildProcess child(arguments, options);
    return child.finish();
}

}  // namespace qx::cli_test
