#pragma once

#include <QFont>

namespace qx::qt {

// The window's fonts at their pixel sizes: the system's "Tahoma" and "MS Sans
// Serif", else Wine's free faces of these names (Debian's fonts-wine), else
// close sans-serif faces in their place. The condensed face comes first so
// that texts fit the controls sized for Tahoma.
QFont tahomaFont(int pixelSize);
QFont msSansSerifFont(int pixelSize);
// Bold text of the MS Sans Serif window font. Wine's MS Sans Serif is a
// bitmap face without a bold, which Qt cannot embolden as Windows does:
// where the face cannot show bold, the text is set in a sans-serif face
// that has a true bold.
QFont msSansSerifBoldFont(int pixelSize);

}  // namespace qx::qt
