#pragma once

#include <atomic>
#include <cstdint>

// SIGINT and SIGTERM are the command line's "Cancel operation".
namespace qx::cli {

// The cancel flag handed to the conversion run. The signal handler sets it.
std::atomic<std::uint8_t>& runCancelFlag();

// Installs the handlers for SIGINT and SIGTERM and ignores SIGPIPE.
void installInterruptHandlers();

// True once SIGINT or SIGTERM arrived. Stays true: the run clears its cancel
// flag when it starts, so the host sets it again from this.
bool interruptRequested();

}  // namespace qx::cli
