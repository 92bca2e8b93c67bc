#pragma once

#include <windows.h>

namespace qx::win32 {

// The windows are laid out in pixels at 96 DPI; on a screen of another DPI
// every place, size and font is scaled to it, so that the window looks the
// same, only sharper.
inline constexpr UINT kDesignDpi = 96;

// The DPI a window is drawn at: its monitor's on Windows 10 (1607 on), the
// system's before it.
UINT dpiOfWindow(HWND window);

// A length of the 96-DPI design at a DPI, rounded to the nearest pixel.
inline int scaledToDpi(int designPixels, UINT dpi) {
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// Gives a window a client area of the given size at a DPI, the frame's
// top-left corner where asked. The frame is worked out for the DPI, then
// corrected by what the system really gave, which may draw the frame of
// another DPI.
void setClientArea(HWND window, POINT frameTopLeft, SIZE client, UINT dpi);

// Leaves a dialog's scaling on a change of DPI to its own code: Windows 10
// (1703 on) would otherwise resize it from its template's dialog units.
void keepDialogScalingOwn(HWND dialog);

// The DPI a WM_DPICHANGED message names.
inline UINT dpiOfMessage(WPARAM wParam) { return HIWORD(wParam); }

}  // namespace qx::win32
