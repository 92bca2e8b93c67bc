#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder with small map files made on the spot.
class MapFolder {
public:
    MapFolder();
    ~MapFolder();

    QString path() const;                  // absolute, no trailing separator
    QString filePath(const QString& name) const;
    QString makeDirectory(const QString& name);

    // Writes the bytes under `name` and gives the file's full path.
    QString write(const QString& name, const QByteArray& bytes);

    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

namespace maps {

// 4 header bytes whose byte 3 is the map bit, then `filler` bytes of 0.
QByteArray plain(unsigned char mapBit, int filler = 60);

// A QX2 map with one ladder: 00 00 00 14, a ladder signature at offset 4, then
// 44 bytes of 0. The four bytes at offset 48 are left out when it is converted.
QByteArray withOneLadder();

// The same map as the converter should write it.
QByteArray withOneLadderConverted();

}  // namespace maps
