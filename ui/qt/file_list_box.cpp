/*
 * Lists the map files of one folder and follows it through a folder watch. Every path into the
 * display goes through show(), which rebuilds the rows and keeps the selection, the current name
 * and the scroll position by comparing name bytes. Rows hold the raw name bytes for the file
 * system and a display text for people; a note row, which is either the listing's own note or a
 * "folder gone" row, holds no bytes and so never counts as a file.
 */
#include "ui/qt/file_list_box.h"

#include <QScrollBar>
#include <QSet>

#include "ui/form/directory_rows.h"
#include "ui/form/map_listing.h"

#include "ui/qt/file_name_bytes.h"
#include "ui/qt/folder_watch.h"

namespace qx::qt {
namespace {

constexpr int kItemHeight = 16;
constexpr int kNameBytesRole = Qt::UserRole;

}  // namespace

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent), watch_(new FolderWatch(this)), itemHeight_(kItemHeight) {
    setUniformItemSizes(true);
    connect(watch_, &FolderWatch::changed, this, &FileListBox::follow);
}

QString FileListBox::directory() const { return fromBytes(form::bytesOf(directory_)); }

void FileListBox::setDirectory(const QString& directory) {
    setDirectoryPath(form::pathOfBytes(toBytes(directory)));
}

void FileListBox::setDirectoryPath(const std::filesystem::path& directory) {
    if (directory != directory_) {
        // Clearing first means show() finds no selection to carry over, so changing folder drops
        // both the selection and any "folder gone" note.
        clear();  // another folder starts with nothing selected
        goneBefore_.reset();
    }
    // Even for the same folder the watch is re-armed and the list rebuilt, keeping the selection.
    directory_ = directory;
    watch_->watch(directory_);
    relist();
}

void FileListBox::relist() {
    // With no directory the list is emptied and listed is not emitted.
    show(directory_.empty() ? form::MapList() : form::mapList(directory_));
    if (!directory_.empty())
        emit listed();
}

void FileListBox::showFolderGone(const std::filesystem::path& folder) {
    // Redraws the current names, adding the gone-folder row unless the listing has its own note.
    goneBefore_ = form::goneFolderRow(folder);
    show(shown_);
}

void FileListBox::follow() {
    if (directory_.empty())
        return;
    form::MapList list = form::mapList(directory_);
    // The names are compared with those shown, so unrelated changes leave the list and its scroll
    // untouched.
    if (list == shown_)
        return;  // a file that is no map came or went
    show(list);
    emit followed();
}

void FileListBox::show(const form::MapList& list) {
    // Selection, current name and scroll are captured before clear() wipes them.
    QSet<QByteArray> selected;
    for (const QByteArray& name : selectedFileNameBytes())
        selected.insert(name);
    const QByteArray current = currentItem() ? nameBytesOf(currentItem()) : QByteArray();
    const int scrolled = verticalScrollBar()->value();
    shown_ = list;
    clear();
    // The listing's note takes priority; the gone-folder row shows only when there is none.
    if (const auto& row = shown_.note ? shown_.note : goneBefore_) {
        // Shown, not chosen: it has no name to queue.
        auto* note = new QListWidgetItem(QString::fromStdString(*row));
        note->setFlags(Qt::ItemIsEnabled);
        note->setSizeHint(QSize(0, itemHeight_));
        addItem(note);
    }
    QListWidgetItem* newCurrent = nullptr;
    for (const std::string& name : shown_.names) {
        // Filled before it joins the list, so that the list hears of it once.
        const QByteArray bytes = QByteArray::fromStdString(name);
        auto* item = new QListWidgetItem(shownText(name));
        item->setData(kNameBytesRole, bytes);
        item->setSizeHint(QSize(0, itemHeight_));
        addItem(item);
        if (bytes == current)
            newCurrent = item;
    }
    // NoUpdate moves the current row without replacing the selection restored just below.
    if (newCurrent)
        setCurrentItem(newCurrent, QItemSelectionModel::NoUpdate);
    // The names still there stay selected; a new folder starts with none.
    for (int row = 0; row < count(); ++row)
        if (selected.contains(nameBytesOf(item(row))))
            item(row)->setSelected(true);
    // Restores the scroll; Qt clamps it if the list got shorter.
    verticalScrollBar()->setValue(scrolled);
}

void FileListBox::setItemHeight(int pixels) {
    itemHeight_ = pixels;
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(QSize(0, itemHeight_));
}

// A note row has no bytes and yields an empty array.
QByteArray FileListBox::nameBytesOf(const QListWidgetItem* item) {
    return item->data(kNameBytesRole).toByteArray();
}

// A row that names a file; a note names none.
bool FileListBox::isFile(const QListWidgetItem* item) { return item->data(kNameBytesRole).isValid(); }

// Gives display texts, which may not be the exact on-disk names; fileNameBytes gives those.
QStringList FileListBox::fileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row)
        if (isFile(item(row)))
            names << item(row)->text();
    return names;
}

QStringList FileListBox::selectedFileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row)
        if (isFile(item(row)) && item(row)->isSelected())
            names << item(row)->text();
    return names;
}

QList<QByteArray> FileListBox::fileNameBytes() const {
    QList<QByteArray> names;
    for (int row = 0; row < count(); ++row)
        if (isFile(item(row)))
            names << nameBytesOf(item(row));
    return names;
}

QList<QByteArray> FileListBox::selectedFileNameBytes() const {
    QList<QByteArray> names;
    for (int row = 0; row < count(); ++row)
        if (isFile(item(row)) && item(row)->isSelected())
            names << nameBytesOf(item(row));
    return names;
}

}  // namespace qx::qt
