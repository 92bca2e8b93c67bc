#pragma once

#include <QFont>

namespace qx::ui {

// The window's fonts at their pixel sizes, with close sans-serif faces in
// their place where "Tahoma" or "MS Sans Serif" is not installed. The
// condensed face comes first so that texts fit the controls sized for Tahoma.
QFont tahomaFont(int pixelSize);
QFont msSansSerifFont(int pixelSize);

}  // namespace qx::ui
