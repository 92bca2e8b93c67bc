#pragma once

namespace qx::qt {

// Qt on Linux gives a combo box no accessible name of its own: a screen
// reader is to read it from a label that has the box as its buddy, and
// the name is the chosen item. The drive selectors have no label: this
// makes Qt name each by its accessible name, its chosen drive the value.
// Installed once, before any is shown.
void nameComboBoxesByTheirAccessibleName();

}  // namespace qx::qt
