/*
 * Emits clicked for a left-button release inside the label; the pointing-hand cursor marks it as
 * clickable.
 */
#include "ui/qt/link_label.h"

#include <QMouseEvent>

namespace qx::qt {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the label emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace qx::qt
