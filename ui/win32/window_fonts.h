#pragma once

#include <windows.h>

namespace qx::win32 {

// The faces the windows were laid out in: "MS Sans Serif" 11 px for the
// windows themselves, Tahoma 16 and 13 px in the Central European character
// set for the labels and views that name files (a view in the window's face
// that names files takes it in the Central European set too, where its
// letters are). The sizes are those of the
// 96-DPI design, scaled to the DPI the window is drawn at.
class WindowFonts {
public:
    explicit WindowFonts(UINT dpi = 96);
    ~WindowFonts();
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

    HFONT window() const { return window_; }
    HFONT windowBold() const { return windowBold_; }
    HFONT windowCentralEuropean() const { return windowCentralEuropean_; }
    HFONT tahoma16() const { return tahoma16_; }
    HFONT tahoma13() const { return tahoma13_; }

    // Makes the faces anew for another DPI; the controls must be given the
    // new ones before they next draw.
    void setDpi(UINT dpi);

private:
    void make(UINT dpi);
    void release();

    HFONT window_;
    HFONT windowBold_;
    HFONT windowCentralEuropean_;
    HFONT tahoma16_;
    HFONT tahoma13_;
};

}  // namespace qx::win32
