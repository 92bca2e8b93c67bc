#include "tests/faults/killed_at_call.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

namespace qx::testing {
namespace {

// Waits for the child's next stop, which it consumes; false when the child
// ended instead (it is left unreaped).
bool nextStop(pid_t pid, int& status) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0)
        if (errno != EINTR)
            return false;
    if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
        return false;
    while (::waitpid(pid, &status, WUNTRACED) < 0)
        if (errno != EINTR)
            return false;
    return WIFSTOPPED(status);
}

}  // namespace

std::vector<std::string> stoppedLauncher() { return {"sh", "-c", "kill -STOP $$ && exec \"$@\"", "sh"}; }

namespace {

// Follows the child from its exec on, and kills it on entering the first
// system call for which `killHere` says so.
KillAtCall killWhere(pid_t pid, const std::function<bool(long)>& killHere) {
    int status = 0;
    if (!nextStop(pid, status))  // the launcher's own stop
        return KillAtCall::NeverCalled;
    if (::ptrace(PTRACE_SEIZE, pid, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGCONT);
        return KillAtCall::NotTraceable;
    }
    ::kill(pid, SIGCONT);
    bool execed = false;  // the launcher's own calls do not count
    while (nextStop(pid, status)) {
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        int deliver = 0;
        if (signal == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info call{};
            if (execed && ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) > 0 &&
                call.op == PTRACE_SYSCALL_INFO_ENTRY && killHere(static_cast<long>(call.entry.nr))) {
                ::kill(pid, SIGKILL);
                return KillAtCall::Killed;
            }
        } else if (event == PTRACE_EVENT_EXEC) {
            execed = true;
        } else if (event == 0) {
            deliver = signal;  // a signal on its way to the child: let it through
        }
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0)
            return KillAtCall::NeverCalled;
    }
    return KillAtCall::NeverCalled;
}

}  // namespace

KillAtCall killAtFirstCall(pid_t pid, std::initializer_list<long> calls) {
    return killWhere(pid,
                     [&](long call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); });
}

KillAtCall killAtCallNumber(pid_t pid, std::size_t number) {
    std::size_t entered = 0;
    return killWhere(pid, [&](long) { return ++entered == number; });
}

std::optional<std::size_t> countCalls(pid_t pid) {
    std::size_t entered = 0;
    if (killWhere(pid, [&](long) { return ++entered, false; }) == KillAtCall::NotTraceable)
        return std::nullopt;
    return entered;
}

}  // namespace qx::testing
