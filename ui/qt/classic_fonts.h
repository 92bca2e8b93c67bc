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

// The windows' own face, as the window is drawn: MS Sans Serif where it is
// drawn at its design's size, pixel for pixel; at any other scale Tahoma,
// for Wine's MS Sans Serif has letters of its 96-DPI sizes only, which Qt
// would draw small and spread apart.
QFont windowFont(int pixelSize, bool atDesignSize);
QFont windowBoldFont(int pixelSize, bool atDesignSize);

}  // namespace qx::qt
