#include "file_version.h"

#include "file_version_text.h"
#include "version_record.h"

#ifdef _WIN32
#include <QCoreApplication>
#include <QFileInfo>
#endif

namespace qx::ui {
namespace {

QString joinVersion(unsigned a, unsigned b, unsigned c, unsigned d) {
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

}  // namespace

QString readFileVersionText(const QString& fileName) {
    if (const auto text = qx::GetFileVersionText(fileName.toStdString()))
        return QString::fromStdString(*text);
#ifdef _WIN32
    // Started from another directory: our own executable still carries the record.
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (ownName.compare(fileName, Qt::CaseInsensitive) == 0)
        if (const auto text = qx::ownFileVersionText())
            return QString::fromStdString(*text);
#endif
    return joinVersion(kVersionMajor, kVersionMinor, kVersionPatch, kVersionTweak);
}

}  // namespace qx::ui
