#include "ui/qt/classic_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace qx::qt {
namespace {

// Wine's free Tahoma and MS Sans Serif, where its font package is installed
// and the system has no faces of these names of its own.
void addWineFaces() {
    const QString folder = QStringLiteral(QX_WINE_FONTS_DIR);
    const struct {
        const char* family;
        QStringList files;
    } faces[] = {
        {"Tahoma", {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}},
        {"MS Sans Serif", {QStringLiteral("ms_sans_serif.ttf")}},
    };
    for (const auto& face : faces) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(face.family)))
            continue;
        for (const QString& file : face.files)
            QFontDatabase::addApplicationFont(folder + QLatin1Char('/') + file);
    }
}

QFont fontWithFallbacks(const QString& family, int pixelSize) {
    static const bool facesAdded = (addWineFaces(), true);
    (void)facesAdded;
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont tahomaFont(int pixelSize) { return fontWithFallbacks(QStringLiteral("Tahoma"), pixelSize); }

QFont msSansSerifFont(int pixelSize) { return fontWithFallbacks(QStringLiteral("MS Sans Serif"), pixelSize); }

namespace {

// An outline face with a true bold, for where the window's face has none.
QFont outlineBold(QFont bold) {
    bold.setBold(true);
    bold.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return bold;
}

// The face in bold, or a sans-serif face with a true bold in its place.
QFont boldOf(QFont bold) {
    bold.setBold(true);
    const QString family = QFontInfo(bold).family();
    if (QFontDatabase::isScalable(family) || QFontDatabase::styles(family).contains(QStringLiteral("Bold")))
        return bold;
    // Wine's Tahoma Bold is drawn from thin bitmaps at these sizes: an
    // outline face with a true bold stands in.
    return outlineBold(bold);
}

}  // namespace

QFont msSansSerifBoldFont(int pixelSize) { return boldOf(msSansSerifFont(pixelSize)); }

QFont windowFont(int pixelSize, bool atDesignSize) {
    return atDesignSize ? msSansSerifFont(pixelSize) : tahomaFont(pixelSize);
}

QFont windowBoldFont(int pixelSize, bool atDesignSize) {
    // Off 100 % Wine's Tahoma Bold too is drawn from its bitmaps, small and
    // spread apart.
    return atDesignSize ? msSansSerifBoldFont(pixelSize) : outlineBold(tahomaFont(pixelSize));
}

}  // namespace qx::qt
