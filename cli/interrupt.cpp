#include "cli/interrupt.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <csignal>

namespace qx::cli {
namespace {

// A signal handler may only touch lock-free atomics.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> cancelSignal{0};  // the first cancelling signal, 0 before

void noteCancel(int signal) {
    int none = 0;
    cancelSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

#ifdef _WIN32

constexpr int kHangUp = 1;  // SIGHUP's number, which Windows' C library lacks

// The console's events as the signals they stand for elsewhere, so that the
// exit statuses are the same: Ctrl+C and Ctrl+Break are the interrupt key
// (130), a closed console hangs up (129), a logoff or shutdown terminates (143).
int signalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return SIGINT;
        case CTRL_CLOSE_EVENT:
            return kHangUp;
        default:
            return SIGTERM;
    }
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onConsoleControl(DWORD event) {
    noteCancel(signalOf(event));
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // For the other events the system ends the process as soon as this
    // returns: wait instead, so that the run can drop its map and end with
    // its status, within the few seconds the system grants.
    Sleep(INFINITE);
    return TRUE;
}

#else

constexpr int kCancellingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterrupt(int signal) { noteCancel(signal); }

#endif

class SignalCancelSource final : public qx::conversion::CancelSource {
public:
    void runStarted() override {}
    bool requested() const override { return interruptRequested(); }
};

}  // namespace

qx::conversion::CancelSource& signalCancelSource() {
    static SignalCancelSource source;
    return source;
}

void installInterruptHandlers() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads and writes: the cancel is taken at the next
    // checkpoint, not by failing a system call.
    action.sa_flags = SA_RESTART;
    for (const int signal : kCancellingSignals)
        sigaction(signal, &action, nullptr);
    // A reader that goes away (`qx2qx1 ... | head`) must not kill the run in
    // the middle of a map: the failed write of the log is reported at the end
    // instead.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool interruptRequested() { return cancelSignal.load(std::memory_order_relaxed) != 0; }

int interruptedExitStatus() { return 128 + cancelSignal.load(std::memory_order_relaxed); }

}  // namespace qx::cli
