// The program's start-up: the Qt window, or on Windows without Qt the window
// on Windows' own controls. Each view starts itself; this only chooses.
#ifdef QX_WIN32_WINDOW

#include <windows.h>

#include "ui/win32/win32_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return qx::win32::runWindowProgram(instance);
}

#else

#include "ui/qt/qt_main.h"

int main(int argc, char* argv[]) { return qx::qt::runWindowProgram(argc, argv); }

#endif
