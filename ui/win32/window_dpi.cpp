/*
 * Works out the DPI a window draws at, then sizes and places the window for it. Newer user32
 * functions are used only when they are found at run time, with the system-wide calls as the
 * fallback. fitToWorkArea is the main path: it lays the window out at the screen's DPI and
 * measures the real frame. form::fitWindow then picks a DPI, the window is laid out again if that
 * DPI differs, and the window is positioned. setClientArea does every resize, correcting the frame
 * by what the system actually gave.
 */
#include "ui/win32/window_dpi.h"

#include "ui/win32/gdi_object.h"

#include <algorithm>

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
    // Null when user32 lacks the export. Each caller keeps the result in a function-local static,
    // so every lookup runs once per process.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT systemDpi() {
    const WindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    // A failed or non-positive reading gives the design's DPI.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT dpiOfWindow(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // A null window, a system without GetDpiForWindow, or a zero result all fall back to the
    // system DPI.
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

namespace {

form::PixelSize frameSizeOf(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The frame a window of its style draws around a client area at a DPI.
RECT frameAround(HWND window, SIZE client, UINT dpi) {
    static const auto adjustForDpi =
        user32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const BOOL menu = GetMenu(window) != nullptr;
    RECT frame{0, 0, client.cx, client.cy};
    // Without the per-DPI variant, or when it fails, the frame is worked out at the system's DPI
    // instead.
    if (!adjustForDpi || !adjustForDpi(&frame, style, menu, extendedStyle, dpi))
        AdjustWindowRectEx(&frame, style, menu, extendedStyle);
    return frame;
}

form::PixelRect workAreaOfMonitor(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The primary screen's full size stands in if GetMonitorInfoW fails.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    // The primary monitor's is the system's work area, which task bars set.
    if (!monitor || (info.dwFlags & MONITORINFOF_PRIMARY))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

}  // namespace

form::PixelRect workAreaOf(HWND window) {
    return workAreaOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

form::PixelRect workAreaAround(const RECT& rectangle) {
    return workAreaOfMonitor(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST));
}

UINT fitToWorkArea(HWND window, form::PixelSize design, UINT screenDpi, form::PixelRect workArea,
                   const std::function<void(UINT dpi)>& layOut, std::optional<POINT> wanted) {
    const auto clientAt = [design](UINT dpi) {
        return SIZE{scaledToDpi(design.width, dpi), scaledToDpi(design.height, dpi)};
    };
    const POINT start = wanted.value_or(POINT{workArea.left, workArea.top});
    // At the screen's DPI first: the frame the system draws there is
    // measured, and taken as no smaller than the system says it is (a
    // window not yet shown may not have its menu bar's height yet).
    layOut(screenDpi);
    const SIZE client = clientAt(screenDpi);
    setClientArea(window, start, client, screenDpi);
    const form::PixelSize measured = frameSizeOf(window);
    const RECT said = frameAround(window, client, screenDpi);
    // Example: a client of 800x600 that measures 816x659 but is said to need 816x639 gives extra =
    // 16x59.
    const form::PixelSize extra{std::max<int>(measured.width, said.right - said.left) - client.cx,
                                std::max<int>(measured.height, said.bottom - said.top) - client.cy};
    const form::WindowFit fit = form::fitWindow(design, extra, static_cast<int>(screenDpi), workArea);
    const auto dpi = static_cast<UINT>(fit.dpi);
    if (dpi != screenDpi) {
        layOut(dpi);
        // The frame is still set for screenDpi, because the system draws it at the screen's DPI;
        // only the client size follows the new DPI.
        setClientArea(window, start, clientAt(dpi), screenDpi);
    }
    const form::PixelSize whole = frameSizeOf(window);
    // With no wanted point, the window is centred in the work area.
    const form::PixelPoint place = wanted ? form::placedWithin({wanted->x, wanted->y}, whole, workArea)
                                          : form::centredIn(whole, workArea);
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return dpi;
}

void setClientArea(HWND window, POINT frameTopLeft, SIZE client, UINT dpi) {
    const RECT frame = frameAround(window, client, dpi);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    // The first round uses the computed frame. If the client area comes out differently, the
    // shortfall is added to the outer size and set once more. For example, asking for 800 wide and
    // getting 798 grows the width by 2. Whatever the second round gives is kept.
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
