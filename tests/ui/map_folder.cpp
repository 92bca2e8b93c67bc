/*
 * Keeps test maps in a self-deleting temporary folder, with files named by paths relative to its
 * absolute location. Also builds the map bytes tests write there: a bare header with a chosen map
 * bit, and the shared ladder sample before and after conversion, as QByteArray.
 */
#include "map_folder.h"

#include "sample_maps.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

MapFolder::MapFolder() { dir_.setAutoRemove(true); }

// The body runs before dir_'s own removal, so remove_all by encoded bytes does the work and
// QTemporaryDir then finds the folder gone. Errors are ignored.
MapFolder::~MapFolder() {
    // By bytes: a test's name that is not text is beyond QTemporaryDir.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
}

QString MapFolder::path() const { return QDir(dir_.path()).absolutePath(); }

QString MapFolder::filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

QString MapFolder::makeDirectory(const QString& name) {
    QDir(path()).mkpath(name);
    return filePath(name);
}

QString MapFolder::write(const QString& name, const QByteArray& bytes) {
    QFile file(filePath(name));
    // A failed or short write stops the whole test run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test map %s", qPrintable(file.fileName()));
    return file.fileName();
}

QByteArray MapFolder::read(const QString& name) const {
    QFile file(filePath(name));
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MapFolder::exists(const QString& name) const { return QFile::exists(filePath(name)); }

namespace maps {

QByteArray plain(unsigned char mapBit, int filler) {
    // With the default filler the map is 64 bytes, all 0 but byte 3.
    QByteArray bytes(4 + filler, '\0');
    bytes[3] = static_cast<char>(mapBit);
    return bytes;
}

namespace {

QByteArray toByteArray(const qx::testing::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray withOneLadder() { return toByteArray(qx::testing::ladderExample()); }

QByteArray withOneLadderConverted() { return toByteArray(qx::testing::ladderExampleConverted()); }

}  // namespace maps
