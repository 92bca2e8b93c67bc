#pragma once

#include <QTreeWidget>

namespace qx::ui {

// The classic directory tree: the current directory's path from its root,
// one level per component, with the current directory's subdirectories
// under it. Activating an entry (a double click) makes it current.
class DirectoryListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The current directory, absolute, with the platform's separators.
    QString directory() const { return directory_; }

    // Makes `path` current; reports a change when it differs.
    void setDirectory(const QString& path);

    // Lists the current directory again; if it has gone, its nearest
    // existing parent becomes current.
    void relist();

    // Makes the selected entry current, as activating it does.
    void openCurrent();

signals:
    void directoryChanged(const QString& directory);

protected:
    // The classic tree draws no expand markers: every level stays open.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void fill();

    QString directory_;
};

}  // namespace qx::ui
