#pragma once

namespace qx::qt {

// Shows the Qt main window and runs its event loop until it closes; returns
// the program's exit code. The program's main() calls it.
int runWindowProgram(int argc, char* argv[]);

}  // namespace qx::qt
