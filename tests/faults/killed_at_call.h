#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// A child killed at an exact moment: on its main thread's entry into a
// given system call (an fsync, say), followed there with ptrace. No timing
// is involved, so the moment is met however fast the disk is.
namespace qx::testing {

// A launcher (ProcessOptions::launcher) under which the child stops itself
// before it runs qx2qx1, so that it can be followed from its first call.
std::vector<std::string> stoppedLauncher();

enum class KillAtCall {
    Killed,        // killed on entering one of the calls, before the call did anything
    NeverCalled,   // it ended without entering any of them
    NotTraceable,  // this system lets no process trace another
};

// Follows the child `pid`, started under stoppedLauncher(), until its main
// thread enters one of `calls` (system call numbers), and kills it there with
// SIGKILL. Only the main thread is followed: threads it starts run freely.
// The child is left for its owner to reap.
KillAtCall killAtFirstCall(pid_t pid, std::initializer_list<long> calls);

// Follows the child as killAtFirstCall does, and kills it on entering its
// `number`-th system call (from 1, counted from qx2qx1's start on).
KillAtCall killAtCallNumber(pid_t pid, std::size_t number);

// Follows the child to its end; how many system calls its main thread
// entered, or nothing when it cannot be traced.
std::optional<std::size_t> countCalls(pid_t pid);

}  // namespace qx::testing
