#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace qx::qt {

// The plain files of one directory whose names match "*.map" without regard
// to case, sorted by name. Every such name is listed whatever its bytes: the
// item shows it as text (with replacement characters where the bytes are
// not valid text) and keeps the exact bytes, which is what a queued path is
// made of. A double click on a file activates it (itemActivated).
//
// The view follows its folder: when files come or go there, it lists it
// again on its own, the selection staying on the names that are still there.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    ~FileListBox() override;

    // The directory as the file system spells it; as text, for display.
    const std::filesystem::path& directoryPath() const { return directory_; }
    QString directory() const;
    void setDirectoryPath(const std::filesystem::path& directory);
    void setDirectory(const QString& directory);
    // Lists the directory again, as choosing it does.
    void relist();

    // The names as shown.
    QStringList fileNames() const;
    QStringList selectedFileNames() const;
    // The names as the file system spells them.
    QList<QByteArray> fileNameBytes() const;
    QList<QByteArray> selectedFileNameBytes() const;
    static QByteArray nameBytesOf(const QListWidgetItem* item);

    // The rows' height, 16 pixels as designed, scaled with the window.
    void setItemHeight(int pixels);

signals:
    // Emitted after each listing that choosing or relisting the directory
    // made, once the items are in place.
    void listed();
    // The view followed a change of its folder on disk.
    void followed();

private:
    void show(const std::vector<std::string>& names);
    void watch();
    void follow();

    std::filesystem::path directory_;
    std::vector<std::string> names_;
    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    int watchedDescriptor_ = -1;
    int itemHeight_;
};

}  // namespace qx::qt
