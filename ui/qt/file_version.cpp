/*
 * Gives the Qt window the version text of a named executable, converted between QString and
 * standard strings.
 */
#include "ui/qt/file_version.h"

#include "version/shown_version_text.h"

namespace qx::qt {

QString readFileVersionText(const QString& fileName) {
    return QString::fromStdString(qx::version::shownVersionText(fileName.toStdString()));
}

}  // namespace qx::qt
