#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>

namespace qx::ui {

// The plain files of one directory whose names match "*.map" without regard
// to case, sorted by name. Every such name is listed whatever its bytes: the
// item shows it as text (with replacement characters where the bytes are
// not valid text) and keeps the exact bytes, which is what a queued path is
// made of. A double click on a file activates it (itemActivated).
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    void setDirectory(const QString& directory);
    void relist();

    // The names as shown.
    QStringList fileNames() const;
    QStringList selectedFileNames() const;
    // The names as the file system spells them.
    QList<QByteArray> fileNameBytes() const;
    QList<QByteArray> selectedFileNameBytes() const;
    static QByteArray nameBytesOf(const QListWidgetItem* item);

signals:
    // Emitted after each listing, once the items are in place, with the
    // directory listed.
    void listed(const QString& directory);

private:
    QString directory_;
};

}  // namespace qx::ui
