#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/form/map_listing.h"

#include <optional>
#include <string>

namespace qx::qt {

class FolderWatch;

// The plain files of one directory whose names match "*.map" without regard
// to case, sorted by name. Every such name is listed whatever its bytes: the
// item shows it as text (with replacement characters where the bytes are
// not valid text) and keeps the exact bytes, which is what a queued path is
// made of. A double click on a file activates it (itemActivated).
//
// The view follows its folder: when files come or go there, it lists it
// again on its own, the selection staying on the names that are still there.
// A folder that goes away shows a row saying so, which is no file.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // The directory as the file system spells it; as text, for display.
    const std::filesystem::path& directoryPath() const { return directory_; }
    QString directory() const;
    void setDirectoryPath(const std::filesystem::path& directory);
    void setDirectory(const QString& directory);
    // Lists the directory again, as choosing it does.
    void relist();
    // The folder this view showed before went away: a row says so, until
    // the view lists another folder.
    void showFolderGone(const std::filesystem::path& folder);

    // The names as shown.
    QStringList fileNames() const;
    QStringList selectedFileNames() const;
    // The names as the file system spells them.
    QList<QByteArray> fileNameBytes() const;
    QList<QByteArray> selectedFileNameBytes() const;
    static QByteArray nameBytesOf(const QListWidgetItem* item);
    static bool isFile(const QListWidgetItem* item);

    // The rows' height, 16 pixels as designed, scaled with the window.
    void setItemHeight(int pixels);

signals:
    // Emitted after each listing that choosing or relisting the directory
    // made, once the items are in place.
    void listed();
    // The view followed a change of its folder on disk.
    void followed();

private:
    void show(const form::MapList& list);
    void follow();

    std::filesystem::path directory_;
    form::MapList shown_;
    std::optional<std::string> goneBefore_;  // the row for the folder shown before
    FolderWatch* watch_;
    int itemHeight_;
};

}  // namespace qx::qt
