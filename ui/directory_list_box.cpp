/*
 * Keeps a tree of the current directory's ancestors, one nested item per level from the root, with
 * the current directory's subdirectories as its children. Each item stores its absolute native
 * path under UserRole, which activation and openCurrent read back. Every change ends in fill,
 * which rebuilds the whole tree. relist falls back to the nearest existing ancestor when the
 * directory has vanished.
 */
#include "directory_list_box.h"

#include <QDir>
#include <QStyle>

namespace qx::ui {
namespace {

constexpr int kItemHeight = 16;

QString nativeAbsolute(const QString& path) {
    // Resolves against the working directory, removes "." and ".." parts and doubled separators,
    // then switches to native separators.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
}

// The directories from the root down to `path`, each absolute.
QStringList chainOf(const QString& path) {
    QStringList chain;
    QDir dir(QDir::fromNativeSeparators(path));
    for (;;) {
        chain.prepend(nativeAbsolute(dir.absolutePath()));
        // Stops at the root or where cdUp fails; prepending puts the root first.
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    return chain;
}

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(10);
    setIconSize(QSize(14, 14));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        setDirectory(item->data(0, Qt::UserRole).toString());
    });
}

void DirectoryListBox::openCurrent() {
    if (QTreeWidgetItem* item = currentItem())
        setDirectory(item->data(0, Qt::UserRole).toString());
}

void DirectoryListBox::setDirectory(const QString& path) {
    const QString wanted = nativeAbsolute(path);
    // A path that does not exist is ignored. An existing one always refills the tree, but
    // directoryChanged fires only on a real change.
    if (!QDir(wanted).exists())
        return;
    const bool changed = wanted != directory_;
    directory_ = wanted;
    fill();
    if (changed)
        emit directoryChanged(directory_);
}

void DirectoryListBox::relist() {
    QString existing = directory_;
    QDir dir(QDir::fromNativeSeparators(existing));
    // Climbs until a directory exists: if /a/b/c and /a/b are both removed, /a becomes current and
    // directoryChanged is emitted.
    while (!dir.exists() && !dir.isRoot() && dir.cdUp())
        existing = nativeAbsolute(dir.absolutePath());
    if (existing != directory_)
        setDirectory(existing);
    else
        fill();
}

void DirectoryListBox::fill() {
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto makeItem = [&](QTreeWidgetItem* parent, const QString& text, const QString& path,
                              const QIcon& icon) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, text);
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, path);
        item->setSizeHint(0, QSize(0, kItemHeight));
        return item;
    };

    QTreeWidgetItem* parent = nullptr;
    for (const QString& path : chainOf(directory_)) {
        const QString name = QDir(QDir::fromNativeSeparators(path)).dirName();
        // A root's dirName is empty, so the root shows its full path instead.
        parent = makeItem(parent, name.isEmpty() ? path : name, path, openIcon);
    }
    if (!parent)
        return;
    const QDir current(QDir::fromNativeSeparators(directory_));
    const QStringList subdirectories = current.entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subdirectories)
        makeItem(parent, name, nativeAbsolute(current.absoluteFilePath(name)), closedIcon);
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent);
}

}  // namespace qx::ui
