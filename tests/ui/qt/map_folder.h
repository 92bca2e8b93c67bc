#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/scratch_directory.h"

// The Qt-free test support in the types the window's tests hold.
namespace qx::testing {

// A scratch directory in QStrings: names relative to it, paths with "/".
class MapFolder {
public:
    QString path() const;  // absolute, no trailing separator
    QString filePath(const QString& name) const;
    QString makeDirectory(const QString& name);

    // Writes the bytes under `name`, making its directories, and gives the
    // file's full path.
    QString write(const QString& name, const QByteArray& bytes);

    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

    // The same directory with paths as bytes, for names that are not text.
    const ScratchDirectory& directory() const { return dir_; }

private:
    ScratchDirectory dir_;
};

QByteArray qtBytes(const Bytes& bytes);

QStringList qtLines(const std::vector<std::string>& lines);

// The core's temporary file name.
QString qtTempFileName();

}  // namespace qx::testing
