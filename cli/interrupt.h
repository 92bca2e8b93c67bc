#pragma once

#include <atomic>
#include <cstdint>

// SIGINT, SIGTERM and SIGHUP are the command line's "Cancel operation"; on
// Windows the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown.
namespace qx::cli {

// The cancel flag handed to the conversion run. The signal handler sets it.
std::atomic<std::uint8_t>& runCancelFlag();

// Installs the handlers for SIGINT, SIGTERM and SIGHUP and ignores SIGPIPE;
// on Windows the console control handler.
void installInterruptHandlers();

// True once one of those signals (or events) arrived. Stays true: the run clears its
// cancel flag when it starts, so the host sets it again from this.
bool interruptRequested();

// The exit status for the signal that arrived: 128 plus its number. On
// Windows each console event counts as the signal it stands for.
int interruptedExitStatus();

}  // namespace qx::cli
