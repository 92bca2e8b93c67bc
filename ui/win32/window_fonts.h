#pragma once

#include <windows.h>

#include "ui/win32/gdi_object.h"

namespace qx::win32 {

// The faces the windows were laid out in: "MS Sans Serif" 11 px for the
// windows themselves, Tahoma 16 and 13 px in the Central European character
// set for the labels and views that name files (a view in the window's face
// that names files takes it in the Central European set too, where its
// letters are). The sizes are those of the
// 96-DPI design, scaled to the DPI the window is drawn at.
// The windows' own face at a DPI: "MS Sans Serif" at the design's 96 DPI;
// at any other Tahoma, whose outlines scale, where MS Sans Serif is a face
// of bitmaps of the 96-DPI sizes.
const wchar_t* windowFaceAt(UINT dpi);

class WindowFonts {
public:
    explicit WindowFonts(UINT dpi = 96);

    HFONT window() const { return window_.get(); }
    HFONT windowBold() const { return windowBold_.get(); }
    HFONT windowCentralEuropean() const { return windowCentralEuropean_.get(); }
    HFONT tahoma16() const { return tahoma16_.get(); }
    HFONT tahoma13() const { return tahoma13_.get(); }

    // Makes the faces anew for another DPI; the controls must be given the
    // new ones before they next draw.
    void setDpi(UINT dpi);

private:
    FontObject window_;
    FontObject windowBold_;
    FontObject windowCentralEuropean_;
    FontObject tahoma16_;
    FontObject tahoma13_;
};

}  // namespace qx::win32
