#pragma once

class QWidget;

namespace qx::ui {

// Moves a window, frame included, to the middle of its screen's free area.
void centreOnScreen(QWidget& window);

}  // namespace qx::ui
