#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The state the main window shares with its runs.

// Set by "Cancel operation", cleared by the window's creation and by the start
// of every run; read by the run on its worker thread.
extern std::atomic<std::uint8_t> CancelFlag;
// The destination tree's directory followed by one separator, as the file
// system spells it (window thread).
extern std::string DestDir;
