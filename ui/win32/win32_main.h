#pragma once

#include <windows.h>

namespace qx::win32 {

// Shows the Windows main window and serves its messages until it closes;
// returns the program's exit code. The program's WinMain calls it.
int runWindowProgram(HINSTANCE instance);

}  // namespace qx::win32
