#pragma once

class QWidget;

namespace qx::qt {

// Moves a window, frame included, to the middle of its screen's free area.
void centreOnScreen(QWidget& window);

}  // namespace qx::qt
