#include "ui/qt/window_fitting.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qx::qt {
namespace {

// A screen's free area in device pixels.
form::PixelRect workAreaOf(const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    return {static_cast<int>(std::lround(area.x() * ratio)), static_cast<int>(std::lround(area.y() * ratio)),
            static_cast<int>(std::floor(area.width() * ratio)),
            static_cast<int>(std::floor(area.height() * ratio))};
}

void moveFrameTo(QWidget& window, form::PixelPoint devicePlace, qreal ratio) {
    window.move(static_cast<int>(std::ceil(devicePlace.x / ratio)),
                static_cast<int>(std::ceil(devicePlace.y / ratio)));
}

}  // namespace

int LayoutScale::operator()(int designPixels) const {
    return form::scaledLength(designPixels, dpi_, screenDpi_);
}

int LayoutScale::fontPixels(int designPixels) const { return std::max(1, designPixels * dpi_ / screenDpi_); }

QRect LayoutScale::operator()(const QRect& design) const {
    // By its edges, so that controls that meet or end at the client area's
    // edge still do.
    const QPoint topLeft((*this)(design.x()), (*this)(design.y()));
    const QPoint end((*this)(design.x() + design.width()), (*this)(design.y() + design.height()));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

int screenDpiOf(const QScreen& screen) {
    return static_cast<int>(std::lround(screen.devicePixelRatio() * form::kDesignDpi));
}

void fitOnScreen(QWidget& window, const QWidget& client, form::PixelSize design,
                 const std::function<void(const LayoutScale&)>& layOut) {
    QScreen* screen = window.screen();
    if (!screen)
        return;
    const int asked = screenDpiOf(*screen);
    const qreal ratio = screen->devicePixelRatio();
    // The frame, menu bar included, as it stands around the client area at
    // the screen's scale. Each length is rounded to Qt's logical pixels:
    // a device pixel each way gives room for that.
    layOut(LayoutScale(asked, asked));
    window.adjustSize();
    const QSize frame = window.frameGeometry().size() - client.size();
    const int roundingRoom = static_cast<int>(std::ceil(ratio));
    const form::PixelSize frameExtra{static_cast<int>(std::ceil(frame.width() * ratio)) + roundingRoom,
                                     static_cast<int>(std::ceil(frame.height() * ratio)) + roundingRoom};
    const form::WindowFit fit = form::fitWindow(design, frameExtra, asked, workAreaOf(*screen));
    if (fit.dpi != asked) {
        layOut(LayoutScale(fit.dpi, asked));
        window.adjustSize();
    }
    moveFrameTo(window, fit.frameTopLeft, ratio);
}

void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen)
        return;
    const qreal ratio = screen->devicePixelRatio();
    const QSize frame = window.frameGeometry().size();
    const form::PixelSize deviceFrame{static_cast<int>(std::ceil(frame.width() * ratio)),
                                      static_cast<int>(std::ceil(frame.height() * ratio))};
    moveFrameTo(window, form::centredIn(deviceFrame, workAreaOf(*screen)), ratio);
}

}  // namespace qx::qt
