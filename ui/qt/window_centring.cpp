/*
 * Moves a window so that its frame's centre meets the centre of its screen's free area.
 */
#include "ui/qt/window_centring.h"

#include <QScreen>
#include <QWidget>

namespace qx::qt {

void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace qx::qt
