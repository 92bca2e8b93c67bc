/*
 * Shows a directory and its subdirectories as a tree built from the form's directory rows, and
 * keeps that tree in step with the file system. setDirectoryPath is the single way in: it
 * normalises and checks the path, points the folder watch at it, refills, and signals a change.
 * Watch notifications reach follow(), which relists only when the rows differ or the folder has
 * gone. Each item stores its row's path as raw bytes, so opening an entry rebuilds the exact path
 * whatever its encoding.
 */
#include "ui/qt/directory_list_box.h"

#include "ui/qt/folder_watch.h"

#include <QStyle>
#include <QTreeWidgetItemIterator>

#include "ui/form/directory_rows.h"
#include "ui/form/map_listing.h"

#include <vector>

#include "ui/qt/file_name_bytes.h"

namespace qx::qt {
namespace {

constexpr int kItemHeight = 16;
// Each row keeps its index in the rows it was drawn from.
constexpr int kRowRole = Qt::UserRole;

// Uses the error_code overload, so a path that cannot be examined counts as no directory instead
// of throwing.
bool isDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QTreeWidget(parent), watch_(new FolderWatch(this)), itemHeight_(kItemHeight) {
    connect(watch_, &FolderWatch::changed, this, &DirectoryListBox::follow);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(10);
    setIconSize(QSize(14, 14));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Activation comes from a double click or Enter; note rows carry no path, so open() ignores
    // them.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { open(item); });
}

void DirectoryListBox::openCurrent() { open(currentItem()); }

void DirectoryListBox::setItemHeight(int pixels) {
    itemHeight_ = pixels;
    for (QTreeWidgetItemIterator row(this); *row; ++row)
        (*row)->setSizeHint(0, QSize(0, itemHeight_));
}

QString DirectoryListBox::directory() const { return fromBytes(form::bytesOf(directory_)); }

void DirectoryListBox::open(const QTreeWidgetItem* item) {
    if (!item)
        return;
    const QVariant path = item->data(0, kRowRole);
    if (path.isValid())
        setDirectoryPath(form::pathOfBytes(path.toByteArray().toStdString()));
}

void DirectoryListBox::setDirectory(const QString& path) {
    setDirectoryPath(form::pathOfBytes(toBytes(path)));
}

void DirectoryListBox::setDirectoryPath(const std::filesystem::path& path) {
    const std::filesystem::path wanted = form::normalisedDirectory(path);
    // An empty path is accepted and means "show nothing", while a path that is no directory leaves
    // everything as it was.
    if (!wanted.empty() && !isDirectory(wanted))
        return;
    // shown_ makes the very first call report a change even when the path equals the default empty
    // one.
    const bool changed = wanted != directory_ || !shown_;
    directory_ = wanted;
    shown_ = true;
    watch_->watch(directory_);
    fill();
    if (changed)
        emit directoryChanged();
}

void DirectoryListBox::relist() {
    // When the folder has gone, setDirectoryPath emits directoryChanged before folderGone is sent,
    // which is the order the header promises.
    const std::filesystem::path existing = form::nearestExistingDirectory(directory_);
    if (existing == directory_) {
        fill();
        return;
    }
    const std::filesystem::path gone = directory_;
    setDirectoryPath(existing);
    emit folderGone(gone);
}

void DirectoryListBox::follow() {
    // Rows are compared with what is drawn, so a change to plain files, which produces no rows,
    // causes no refill.
    if (form::nearestExistingDirectory(directory_) != directory_ || form::directoryRows(directory_) != rows_)
        relist();
}

void DirectoryListBox::fill() {
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    rows_ = form::directoryRows(directory_);
    const form::DirectoryRows& tree = rows_;
    // A row's parent is the nearest row above it one level out.
    std::vector<QTreeWidgetItem*> byLevel;
    QTreeWidgetItem* current = nullptr;
    for (std::size_t index = 0; index < tree.rows.size(); ++index) {
        const form::DirectoryRow& row = tree.rows[index];
        const auto level = static_cast<std::size_t>(row.level);
        // Levels 0,1,2,1 give: the level-2 row under the level-1 row, and the second level-1 row
        // back under the level-0 row. A row that skips levels, or is at level 0, goes to the top.
        QTreeWidgetItem* parent = level > 0 && level <= byLevel.size() ? byLevel[level - 1] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, fromBytes(row.text));
        item->setSizeHint(0, QSize(0, itemHeight_));
        if (row.kind == form::DirectoryRow::Kind::Note) {
            // Notes are enabled but not selectable and store no path.
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            item->setIcon(0, row.kind == form::DirectoryRow::Kind::Step ? openIcon : closedIcon);
            item->setData(0, kRowRole, QByteArray::fromStdString(form::bytesOf(row.path)));
        }
        // Drops every deeper level before this row takes its own level's slot.
        byLevel.resize(level);
        byLevel.push_back(item);
        if (index == tree.current)
            current = item;
    }
    expandAll();
    // With no directory nothing is made current, so no row looks selected.
    if (current && !directory_.empty()) {
        setCurrentItem(current);
        scrollToItem(current);
    }
}

}  // namespace qx::qt
