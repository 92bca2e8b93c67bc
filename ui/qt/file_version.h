#pragma once

#include <QString>

namespace qx::qt {

// The version text the window shows for the named executable
// (qx::version::shownVersionText), for Qt.
QString readFileVersionText(const QString& fileName);

}  // namespace qx::qt
