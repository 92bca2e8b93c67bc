#pragma once

#include <QListWidget>

namespace qx::ui {

// The plain files of one directory whose names match "*.map" without regard
// to case, sorted by name. Listing a directory makes it the process's working
// directory, where the conversion's temporary file is made.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    void setDirectory(const QString& directory);
    void relist();

    QStringList fileNames() const;
    QStringList selectedFileNames() const;

signals:
    // Emitted after each listing, once the items are in place.
    void listed();

private:
    QString directory_;
};

}  // namespace qx::ui
