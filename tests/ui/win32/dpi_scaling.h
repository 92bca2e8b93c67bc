#pragma once

#include <windows.h>

#include "ui/win32/gdi_object.h"

// What the windows' tests expect of a window drawn at another DPI than the
// 96 it was laid out for.
namespace qx::testing {

// A length of the 96-DPI design at a DPI, rounded to the nearest pixel.
inline int atDpi(int designPixels, UINT dpi) { return (designPixels * static_cast<int>(dpi) + 48) / 96; }

// A control's width or height at a DPI, from its two edges, so that
// controls that meet in the design still meet.
inline int spanAtDpi(int start, int length, UINT dpi) {
    return atDpi(start + length, dpi) - atDpi(start, dpi);
}

// The screen's DPI, which the prefix's LogPixels sets under Wine.
inline UINT screenDpi() {
    const win32::WindowDC screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

// The windows' own face at a DPI: MS Sans Serif, a face of bitmaps, at the
// design's 96 DPI; Tahoma, whose outlines scale, at any other.
inline const wchar_t* windowFaceAt(UINT dpi) { return dpi == 96 ? L"MS Sans Serif" : L"Tahoma"; }
// Its bold: off 96 DPI a face with an outline bold, as Wine's Tahoma Bold
// is drawn from thin bitmaps.
inline const wchar_t* windowBoldFaceAt(UINT dpi) {
    return dpi == 96 ? L"MS Sans Serif" : L"DejaVu Sans Condensed";
}

// The DPIs a window is tried at besides its own: a small step, the usual
// 150 % and twice the design.
inline constexpr UINT kOtherDpis[] = {120, 144, 192};

}  // namespace qx::testing
