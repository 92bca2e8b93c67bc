#pragma once

#include <windows.h>

namespace qx::win32 {

// A tooltip control over the main window's controls, each with its text from
// the form's table. Destroyed with the window. The tooltips learn where the
// mouse is from the window's message loop (relayToToolTips), not by
// subclassing each control: under Wine a subclassed control pays a call to
// the server for every message it gets, and the log, the queue and the file
// lists get thousands in a run or an "Add All".
HWND addToolTips(HWND window, HINSTANCE instance);

// Shows a mouse message taken from the loop to the tooltips, which show or
// hide a tip by it.
void relayToToolTips(HWND tips, const MSG& message);

}  // namespace qx::win32
