#include "ui/form/window_fit.h"

#include <algorithm>

namespace qx::form {
namespace {

PixelSize frameAt(PixelSize design, PixelSize frameExtra, int dpi) {
    return {scaledToDpi(design.width, dpi) + frameExtra.width,
            scaledToDpi(design.height, dpi) + frameExtra.height};
}

bool fits(PixelSize frame, PixelRect workArea) {
    return frame.width <= workArea.width && frame.height <= workArea.height;
}

}  // namespace

int scaledLength(int length, int toDpi, int fromDpi) {
    // Half a pixel rounds away from zero, as Windows' MulDiv does.
    const long long scaled = static_cast<long long>(length) * toDpi;
    const long long half = fromDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / fromDpi : -((-scaled + half) / fromDpi));
}

WindowFit fitWindow(PixelSize design, PixelSize frameExtra, int askedDpi, PixelRect workArea) {
    // A screen that gives no DPI is taken as the design's.
    const int asked = askedDpi > 0 ? askedDpi : kDesignDpi;
    const int smallest = std::min(asked, kSmallestDpi);
    // Lengths grow with the DPI: the first that fits, counting down, is the largest.
    int dpi = asked;
    while (dpi > smallest && !fits(frameAt(design, frameExtra, dpi), workArea))
        --dpi;
    return {dpi, centredIn(frameAt(design, frameExtra, dpi), workArea)};
}

PixelPoint centredIn(PixelSize frame, PixelRect workArea) {
    return {workArea.left + std::max(0, (workArea.width - frame.width) / 2),
            workArea.top + std::max(0, (workArea.height - frame.height) / 2)};
}

PixelPoint placedWithin(PixelPoint wanted, PixelSize frame, PixelRect workArea) {
    const bool inside = wanted.x >= workArea.left && wanted.y >= workArea.top &&
                        wanted.x + frame.width <= workArea.left + workArea.width &&
                        wanted.y + frame.height <= workArea.top + workArea.height;
    return inside ? wanted : centredIn(frame, workArea);
}

}  // namespace qx::form
