#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace qx::ui {

// The form logic keeps paths and texts as the file system spells them; the
// Qt views show them as text.
inline std::string toBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }
inline QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace qx::ui
