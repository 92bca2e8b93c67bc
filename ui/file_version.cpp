/*
 * Converts the core's version text for a file name into a QString.
 */
#include "file_version.h"

#include "shown_version_text.h"

namespace qx::ui {

QString readFileVersionText(const QString& fileName) {
    return QString::fromStdString(qx::shownVersionText(fileName.toStdString()));
}

}  // namespace qx::ui
