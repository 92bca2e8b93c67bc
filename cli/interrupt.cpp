#include "interrupt.h"

#include <csignal>

namespace qx::cli {
namespace {

// A signal handler may only touch lock-free atomics.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> signalNumber{0};

constexpr int kCancellingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterrupt(int signal) {
    int none = 0;
    signalNumber.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

class SignalCancelSource final : public qx::CancelSource {
public:
    void runStarted() override {}
    bool requested() const override { return interruptRequested(); }
};

}  // namespace

qx::CancelSource& signalCancelSource() {
    static SignalCancelSource source;
    return source;
}

void installInterruptHandlers() {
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
}

bool interruptRequested() { return signalNumber.load(std::memory_order_relaxed) != 0; }

int interruptedExitStatus() { return 128 + signalNumber.load(std::memory_order_relaxed); }

}  // namespace qx::cli
