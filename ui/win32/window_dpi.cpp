#include "ui/win32/window_dpi.h"

#include "ui/win32/gdi_object.h"

namespace qx::win32 {
namespace {

// Looked up at run time: an executable that imported them would not start
// on the Windows versions before them.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                         DIALOG_DPI_CHANGE_BEHAVIORS);

template <typename Function>
Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT systemDpi() {
    const WindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT dpiOfWindow(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    return systemDpi();
}

void keepDialogScalingOwn(HWND dialog) {
    static const auto setBehaviour =
        user32Function<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
    if (setBehaviour)
        setBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

void setClientArea(HWND window, POINT frameTopLeft, SIZE client, UINT dpi) {
    static const auto adjustForDpi =
        user32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const BOOL menu = GetMenu(window) != nullptr;
    RECT frame{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&frame, style, menu, extendedStyle, dpi))
        AdjustWindowRectEx(&frame, style, menu, extendedStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetWindowPos(window, nullptr, frameTopLeft.x, frameTopLeft.y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        RECT given{};
        GetClientRect(window, &given);
        if (given.right == client.cx && given.bottom == client.cy)
            return;
        width += client.cx - given.right;
        height += client.cy - given.bottom;
    }
}

}  // namespace qx::win32
