// For the installer's check: waits until a top-level window of the given
// caption shows, prints the caption (with --text, then the text of each of
// its labels, one a line: a message box's message) and closes the window as
// its close box would. Exit status 0 when it came and went, 1 when it never
// showed in time.
#include <windows.h>

#include <cstdio>
#include <string>

#include "conversion/windows_handle.h"

namespace {

BOOL CALLBACK printLabel(HWND child, LPARAM) {
    wchar_t kind[16] = L"";
    GetClassNameW(child, kind, 16);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
    if (lstrcmpiW(kind, L"Static") == 0 && !text.empty())
        std::printf("%ls\n", text.c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    const bool labels = argc == 4 && std::wstring(argv[3]) == L"--text";
    if (argc != 3 && !labels) {
        std::fputs("usage: window_probe CAPTION SECONDS [--text]\n", stderr);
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
    if (labels)
        EnumChildWindows(window, printLabel, 0);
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
