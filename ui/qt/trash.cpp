#include "ui/qt/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/qt/file_name_bytes.h"

namespace qx::qt {
namespace {

// A trash directory as freedesktop.org's Trash layout names them:
// $XDG_DATA_HOME/Trash, $topdir/.Trash/$uid or $topdir/.Trash-$uid.
bool isTrashDirectory(const QDir& directory) {
    const QString name = directory.dirName();
    if (name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-")))
        return true;
    QDir parent = directory;
    return parent.cdUp() && parent.dirName() == QLatin1String(".Trash");
}

// Where Qt put the file: "files" in a trash directory, by its full path.
bool isInATrash(const QString& pathInTrash) {
    const QFileInfo placed(pathInTrash);
    if (!placed.isAbsolute())
        return false;
    QDir files = placed.absoluteDir();
    if (files.dirName() != QLatin1String("files"))
        return false;
    return files.cdUp() && isTrashDirectory(files);
}

// Puts back what Qt moved where no trash is: it makes "files" and "info" in
// the working directory when it can establish no trash directory at all.
void undoMisplacedTrashing(const QString& original, const QString& pathInTrash) {
    if (!QFile::rename(pathInTrash, original))
        return;  // it stays where it is, which is no loss
    const QFileInfo placed(pathInTrash);
    QDir top = placed.absoluteDir();
    top.cdUp();
    QFile::remove(top.filePath(QStringLiteral("info/") + placed.fileName() + QStringLiteral(".trashinfo")));
    top.rmdir(QStringLiteral("files"));
    top.rmdir(QStringLiteral("info"));
}

}  // namespace

// Qt renames the file into the Trash of its own file system with its
// .trashinfo, or refuses; it never deletes.
bool Trash::sendToWastebasket(const std::string& path) {
    const QString original = fromBytes(path);
    QString pathInTrash;
    if (!QFile::moveToTrash(original, &pathInTrash))
        return false;
    if (isInATrash(pathInTrash))
        return true;
    undoMisplacedTrashing(original, pathInTrash);
    return false;
}

}  // namespace qx::qt
