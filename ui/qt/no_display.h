#pragma once

namespace qx::qt {

// Where the window has no display to be shown on, says so plainly (and what
// to use instead: qx2qx1, or xvfb-run for a virtual display) rather than
// letting Qt's platform plugin abort the program. Call before the
// application object is made.
// - With no platform chosen (QT_QPA_PLATFORM) and neither DISPLAY nor
//   WAYLAND_DISPLAY set, prints the explanation and ends the program with
//   kNoDisplayExitStatus at once.
// - Otherwise, should the chosen display still not open (a DISPLAY whose
//   server is gone), prints the same explanation when Qt gives up, and ends
//   the program with the same status instead of Qt's abort.
void exitUnlessADisplayCanBeOpened();

inline constexpr int kNoDisplayExitStatus = 1;

}  // namespace qx::qt
