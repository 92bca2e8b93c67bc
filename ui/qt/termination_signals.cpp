/*
 * Delivers SIGINT, SIGTERM and SIGHUP as the arrived signal on the event loop's thread: the
 * handler writes each signal's number as one byte into a pipe, and a socket notifier on the read
 * end drains it. The destructor restores default handling and closes the pipe; on Windows nothing
 * is set up.
 */
#include "ui/qt/termination_signals.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace qx::qt {
namespace {

#ifndef _WIN32
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber) {
    // Saves errno, which write may change, so that the interrupted code sees its own value.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}
#endif

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
#ifndef _WIN32
    // Non-blocking, so a full pipe loses a byte rather than hanging the handler, and the read loop
    // ends once the pipe is drained.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kTerminatingSignals)
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifndef _WIN32
    if (!notifier_)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kTerminatingSignals)
        ::sigaction(signalNumber, &action, nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
#endif
}

void TerminationSignals::readPipe() {
#ifndef _WIN32
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit arrived(byte);
#endif
}

}  // namespace qx::qt
