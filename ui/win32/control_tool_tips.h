#pragma once

#include <windows.h>

namespace qx::win32 {

// A tooltip control over the main window's controls, each with its text from
// the form's table. Destroyed with the window.
HWND addToolTips(HWND window, HINSTANCE instance);

}  // namespace qx::win32
