/*
 * Builds the window's fonts. Each is a QFont at a given pixel size whose family list tries the
 * named classic face first, then condensed and plain sans-serif faces, with a sans-serif style
 * hint as the last resort.
 */
#include "classic_fonts.h"

#include <QStringList>

namespace qx::ui {
namespace {

QFont fontWithFallbacks(const QString& family, int pixelSize) {
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont tahomaFont(int pixelSize) { return fontWithFallbacks(QStringLiteral("Tahoma"), pixelSize); }

QFont msSansSerifFont(int pixelSize) {
    return fontWithFallbacks(QStringLiteral("MS Sans Serif"), pixelSize);
}

}  // namespace qx::ui
