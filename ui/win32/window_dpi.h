#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "ui/form/window_fit.h"

namespace qx::win32 {

// The windows are laid out in pixels at 96 DPI; on a screen of another DPI
// every place, size and font is scaled to it, so that the window looks the
// same, only sharper, as far as the screen's work area holds it.
inline constexpr UINT kDesignDpi = form::kDesignDpi;

// The DPI a window is drawn at: its monitor's on Windows 10 (1607 on), the
// system's before it.
UINT dpiOfWindow(HWND window);

// A length of the 96-DPI design at a DPI, rounded to the nearest pixel.
inline int scaledToDpi(int designPixels, UINT dpi) {
    return form::scaledToDpi(designPixels, static_cast<int>(dpi));
}

// A control's width or height at a DPI, from its two edges: controls that
// meet, or end at the client area's edge, still do.
inline int scaledSpan(int designStart, int designLength, UINT dpi) {
    return scaledToDpi(designStart + designLength, dpi) - scaledToDpi(designStart, dpi);
}

// Gives a window a client area of the given size at a DPI, the frame's
// top-left corner where asked. The frame is worked out for the DPI, then
// corrected by what the system really gave, which may draw the frame of
// another DPI.
void setClientArea(HWND window, POINT frameTopLeft, SIZE client, UINT dpi);

// The work area of the monitor a window is on, or of the one nearest a
// rectangle.
form::PixelRect workAreaOf(HWND window);
form::PixelRect workAreaAround(const RECT& rectangle);

// Lays a window out at the screen's DPI where the whole window then fits
// the work area, else at the largest DPI that does (its frame is the
// system's, drawn at the screen's DPI), and gives it the design's client
// area at that DPI. `layOut` places and letters the controls at a DPI. The
// window goes where the system asks (`wanted`) if it lies wholly in the
// work area there, else to the middle of it. Gives the DPI laid out at.
UINT fitToWorkArea(HWND window, form::PixelSize design, UINT screenDpi, form::PixelRect workArea,
                   const std::function<void(UINT dpi)>& layOut, std::optional<POINT> wanted = std::nullopt);

// Leaves a dialog's scaling on a change of DPI to its own code: Windows 10
// (1703 on) would otherwise resize it from its template's dialog units.
void keepDialogScalingOwn(HWND dialog);

// The DPI a WM_DPICHANGED message names.
inline UINT dpiOfMessage(WPARAM wParam) { return HIWORD(wParam); }

}  // namespace qx::win32
