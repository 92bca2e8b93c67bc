#pragma once

#include <QTreeWidget>

#include <filesystem>

#include "ui/form/directory_rows.h"

namespace qx::qt {

class FolderWatch;

// The classic directory tree, drawn from the form's directory rows: the
// current directory's path from its root, one level per component, with the
// current directory's subdirectories under it, names of any bytes.
// Activating an entry (a double click) or openCurrent() makes it current.
// The tree follows its folder: subfolders made or removed outside show up,
// and when the folder itself goes away its nearest parent that is still
// there becomes current.
class DirectoryListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The current directory as the file system spells it: absolute, empty
    // when the tree shows none.
    const std::filesystem::path& directoryPath() const { return directory_; }
    // The same as text, for display (not for the file system).
    QString directory() const;

    // Makes `path` current if it is a directory; reports a change when it
    // differs. An empty path shows that there is no directory to show.
    void setDirectoryPath(const std::filesystem::path& path);
    // The same for a path given as text.
    void setDirectory(const QString& path);

    // Lists the current directory again; if it has gone, its nearest
    // existing parent becomes current.
    void relist();

    // Makes the selected entry current, as activating it does.
    void openCurrent();

    // The rows' height, 16 pixels as designed, scaled with the window.
    void setItemHeight(int pixels);

signals:
    void directoryChanged();
    // The folder the tree was on went away; the tree is on its nearest
    // parent now (a directoryChanged came first).
    void folderGone(const std::filesystem::path& folder);

protected:
    // The classic tree draws no expand markers: every level stays open.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void open(const QTreeWidgetItem* item);
    void fill();
    void follow();

    std::filesystem::path directory_;
    form::DirectoryRows rows_;  // as shown
    FolderWatch* watch_;
    bool shown_ = false;
    int itemHeight_;
};

}  // namespace qx::qt
