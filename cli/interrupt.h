#pragma once

#include <atomic>
#include <cstdint>

// SIGINT, SIGTERM and SIGHUP are the command line's "Cancel operation".
namespace qx::cli {

// The cancel flag handed to the conversion run. The signal handler sets it.
std::atomic<std::uint8_t>& runCancelFlag();

// Installs the handlers for SIGINT, SIGTERM and SIGHUP and ignores SIGPIPE.
void installInterruptHandlers();

// True once one of those signals arrived. Stays true: the run clears its
// cancel flag when it starts, so the host sets it again from this.
bool interruptRequested();

// The exit status for the signal that arrived: 128 plus its number.
int interruptedExitStatus();

}  // namespace qx::cli
