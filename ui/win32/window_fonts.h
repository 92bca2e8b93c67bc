#pragma once

#include <windows.h>

namespace qx::win32 {

// The faces the windows were laid out in: "MS Sans Serif" 11 px for the
// windows themselves, Tahoma 16 and 13 px in the Central European character
// set for the labels and views that name files. A view in the window's face
// that names files takes it in the Central European set too, where its
// letters are.
class WindowFonts {
public:
    WindowFonts();
    ~WindowFonts();
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

    HFONT window() const { return window_; }
    HFONT windowBold() const { return windowBold_; }
    HFONT windowCentralEuropean() const { return windowCentralEuropean_; }
    HFONT tahoma16() const { return tahoma16_; }
    HFONT tahoma13() const { return tahoma13_; }

private:
    HFONT window_;
    HFONT windowBold_;
    HFONT windowCentralEuropean_;
    HFONT tahoma16_;
    HFONT tahoma13_;
};

}  // namespace qx::win32
