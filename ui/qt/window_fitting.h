#pragma once

#include <QRect>

#include <functional>

#include "ui/form/window_fit.h"

class QScreen;
class QWidget;

namespace qx::qt {

// The lengths of a window laid out at a DPI, in Qt's logical pixels on a
// screen of another: Qt itself scales them by the screen's device pixel
// ratio, the window scales its 96-DPI design by what is left.
class LayoutScale {
public:
    LayoutScale(int dpi, int screenDpi) : dpi_(dpi), screenDpi_(screenDpi) {}

    int operator()(int designPixels) const;
    // A font's pixel size: never larger than the scaled design's, so that a
    // text laid out for it stays inside its control.
    int fontPixels(int designPixels) const;
    QRect operator()(const QRect& design) const;
    int dpi() const { return dpi_; }
    // Drawn on the device at the design's own size, pixel for pixel.
    bool atDesignSize() const { return dpi_ == form::kDesignDpi && screenDpi_ == form::kDesignDpi; }

private:
    int dpi_;
    int screenDpi_;
};

// The DPI a screen asks windows to be drawn at: 96 times its device pixel ratio.
int screenDpiOf(const QScreen& screen);

// Lays the window out at the largest scale up to its screen's at which the
// whole window fits the screen's free area, and moves it to the middle of
// that area. `layOut` places the client area's controls and sets its fonts
// at a scale; `client` is the area the design gives the size of.
void fitOnScreen(QWidget& window, const QWidget& client, form::PixelSize design,
                 const std::function<void(const LayoutScale&)>& layOut);

// Moves a window, frame included, to the middle of its screen's free area,
// its caption never above or left of it.
void centreOnScreen(QWidget& window);

}  // namespace qx::qt
