/*
 * Gives Qt tests a scratch folder of maps in Qt's own types, passing QString names to the
 * underlying scratch directory as UTF-8 and converting bytes between QByteArray and Bytes in both
 * directions. The free helpers turn byte buffers and line lists into their Qt forms, and give the
 * temporary file's name as a QString.
 */
#include "tests/ui/qt/map_folder.h"

#include "conversion/conversion_run.h"
#include "tests/support/test_files.h"

namespace qx::testing {
namespace {

// toStdString yields UTF-8, so a name with non-ASCII characters reaches the scratch directory as
// UTF-8 bytes.
std::string utf8(const QString& text) { return text.toStdString(); }

Bytes bytesOf(const QByteArray& bytes) { return Bytes(bytes.begin(), bytes.end()); }

}  // namespace

QString MapFolder::path() const { return QString::fromStdString(dir_.path()); }

// Joins with '/' whatever the platform, which Qt accepts as a separator.
QString MapFolder::filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

QString MapFolder::makeDirectory(const QString& name) {
    makeDirectories(dir_ / utf8(name));
    return filePath(name);
}

QString MapFolder::write(const QString& name, const QByteArray& bytes) {
    return QString::fromStdString(dir_.write(utf8(name), bytesOf(bytes)));
}

QByteArray MapFolder::read(const QString& name) const { return qtBytes(dir_.read(utf8(name))); }

bool MapFolder::exists(const QString& name) const { return dir_.exists(utf8(name)); }

QByteArray qtBytes(const Bytes& bytes) {
    // Copies the bytes into a new QByteArray, so the result does not depend on `bytes` outliving
    // it.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QStringList qtLines(const std::vector<std::string>& lines) {
    QStringList qt;
    qt.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        qt << QString::fromStdString(line);
    return qt;
}

QString qtTempFileName() { return QString::fromLatin1(conversion::kTempFileName); }

}  // namespace qx::testing
