#include "file_version.h"

#include "version_record.h"

#ifdef _WIN32
#include <windows.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <vector>
#endif

namespace qx::ui {
namespace {

QString joinVersion(unsigned a, unsigned b, unsigned c, unsigned d) {
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

#ifdef _WIN32
// Reads the fixed part of a file's version record; false when the file has none.
bool readVersionRecord(const QByteArray& path, QString& text) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.constData(), &handle);
    if (size == 0)
        return false;
    std::vector<char> info(size);  // released when the function returns
    if (!GetFileVersionInfoA(path.constData(), 0, size, info.data()))
        return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) ||
        fixed == nullptr || fixedLength < sizeof(VS_FIXEDFILEINFO))
        return false;
    text = joinVersion(HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                       HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    return true;
}
#endif

}  // namespace

QString readFileVersionText(const QString& fileName) {
#ifdef _WIN32
    QString text;
    if (readVersionRecord(fileName.toLocal8Bit(), text))
        return text;
    // Started from another directory: our own executable still carries the record.
    const QString ownPath = QCoreApplication::applicationFilePath();
    if (QFileInfo(ownPath).fileName().compare(fileName, Qt::CaseInsensitive) == 0 &&
        readVersionRecord(ownPath.toLocal8Bit(), text))
        return text;
#else
    (void)fileName;
#endif
    return joinVersion(kVersionMajor, kVersionMinor, kVersionPatch, kVersionTweak);
}

}  // namespace qx::ui
