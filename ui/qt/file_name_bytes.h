#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

#include "ui/form/shown_name.h"

namespace qx::qt {

// The form logic keeps paths and texts as the file system spells them; the
// Qt views show them as text.
inline std::string toBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }
inline QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}
// A name, path or a line that holds one, as the window draws it: on one row,
// its control characters as visible marks (shownName).
inline QString shownText(const std::string& bytes) { return QString::fromUtf8(form::shownName(bytes)); }

}  // namespace qx::qt
