// For the installer's check: waits until a top-level window of the given
// caption shows, prints the caption and closes the window as its close box
// would. Exit status 0 when it came and went, 1 when it never showed in time.
#include <windows.h>

#include <cstdio>
#include <string>

#include "conversion/windows_handle.h"

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3) {
        std::fputs("usage: window_probe CAPTION SECONDS\n", stderr);
        return 2;
    }
    const std::wstring caption = argv[1];
    const DWORD limit = static_cast<DWORD>(_wtoi(argv[2])) * 1000;
    const DWORD start = GetTickCount();
    HWND window = nullptr;
    while (!(window = FindWindowW(nullptr, caption.c_str()))) {
        if (GetTickCount() - start > limit) {
            std::fprintf(stderr, "window_probe: no window \"%ls\" in %ls s\n", caption.c_str(), argv[2]);
            return 1;
        }
        Sleep(50);
    }
    std::printf("%ls\n", caption.c_str());
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The program ends with its window.
    if (const qx::conversion::windows::UniqueHandle program(OpenProcess(SYNCHRONIZE, FALSE, process));
        program) {
        const DWORD ended = WaitForSingleObject(program.get(), limit);
        if (ended != WAIT_OBJECT_0) {
            std::fputs("window_probe: the program did not end with its window\n", stderr);
            return 1;
        }
    }
    return 0;
}
