#pragma once

namespace qx::form {

// The windows are laid out in pixels at 96 DPI (100 %); a screen of more
// DPI asks for every place, size and font to be scaled up to it.
inline constexpr int kDesignDpi = 96;

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A screen's work area: the screen less its task bars and docks.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The client areas the two windows were designed with, at 96 DPI.
inline constexpr PixelSize kMainWindowDesign{857, 729};
inline constexpr PixelSize kAboutWindowDesign{298, 213};

// The scale below which a window is not made smaller: its texts would no
// longer be read. A work area that cannot hold it even so gets it at its
// top-left corner.
inline constexpr int kSmallestDpi = 48;

// A length at one scale taken to another, rounded to the nearest pixel.
int scaledLength(int length, int toDpi, int fromDpi);

// A length of the 96-DPI design at a DPI.
inline int scaledToDpi(int designPixels, int dpi) { return scaledLength(designPixels, dpi, kDesignDpi); }

// Where a window goes and at what scale it is laid out.
struct WindowFit {
    int dpi = kDesignDpi;  // the scale the client area is laid out at
    PixelPoint frameTopLeft;
};

// Fits a window into a work area: the scale asked for (the screen's DPI)
// where the design at that scale, with the frame around it (caption, menu
// and borders, which the system draws at the asked scale), fits the work
// area; else the largest scale that does. The window is then centred in the
// work area, its caption never above or left of it.
WindowFit fitWindow(PixelSize design, PixelSize frameExtra, int askedDpi, PixelRect workArea);

// The frame's top-left corner of a window of this whole size, centred in a
// work area, its caption never above or left of it.
PixelPoint centredIn(PixelSize frame, PixelRect workArea);

// Where a window goes that the system asks to have at a place (moved to a
// monitor of another scale): there, where the whole window lies in the
// work area, else centred in it.
PixelPoint placedWithin(PixelPoint wanted, PixelSize frame, PixelRect workArea);

}  // namespace qx::form
