#pragma once

#include "conversion/cancel_source.h"

// SIGINT, SIGTERM and SIGHUP are the command line's "Cancel operation"; on
// Windows the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown.
namespace qx::cli {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP and ignores SIGPIPE;
// on Windows the console control handler.
void installInterruptHandlers();

// True once one of those signals arrived. It stays true: a signal that came
// before a run started still cancels it.
bool interruptRequested();

// The run's cancel source: the signals above.
qx::conversion::CancelSource& signalCancelSource();

// The exit status for the signal that arrived: 128 plus its number. On
// Windows each console event counts as the signal it stands for.
int interruptedExitStatus();

}  // namespace qx::cli
