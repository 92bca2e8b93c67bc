/*
 * Fills a list with the map names that listMaps returns for one directory, keeping each name's raw
 * bytes in its item beside the displayed text. setDirectory stores the directory and relists. Each
 * relist rebuilds every item and then emits listed. The accessors walk the rows in order and
 * return either the shown text or the stored bytes, for all rows or only the selected ones.
 */
#include "file_list_box.h"

#include <QDir>

#include <map_listing.h>

#include "file_name_bytes.h"

namespace qx::ui {
namespace {

constexpr int kItemHeight = 16;
constexpr int kNameBytesRole = Qt::UserRole;

// A directory as the view shows it, as the file system takes it.
std::filesystem::path nativePath(const QString& directory) {
#ifdef _WIN32
    // On Windows the path is passed as wide characters with backslashes; elsewhere as its encoded
    // bytes.
    return std::filesystem::path(QDir::toNativeSeparators(directory).toStdWString());
#else
    return std::filesystem::path(toBytes(directory));
#endif
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
}

void FileListBox::setDirectory(const QString& directory) {
    directory_ = directory;
    relist();
}

void FileListBox::relist() {
    clear();
    // With no directory set the list stays empty and listed is not emitted.
    if (directory_.isEmpty())
        return;
    for (const std::string& name : listMaps(nativePath(directory_))) {
        // Filled before it joins the list, so that the list hears of it once.
        auto* item = new QListWidgetItem(fromBytes(name));
        item->setData(kNameBytesRole, QByteArray::fromStdString(name));
        item->setSizeHint(QSize(0, kItemHeight));
        addItem(item);
    }
    emit listed(directory_);
}

QByteArray FileListBox::nameBytesOf(const QListWidgetItem* item) {
    // Returns the bytes stored at listing, not the displayed text.
    return item->data(kNameBytesRole).toByteArray();
}

QStringList FileListBox::fileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names << item(row)->text();
    return names;
}

QStringList FileListBox::selectedFileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            names << item(row)->text();
    return names;
}

QList<QByteArray> FileListBox::fileNameBytes() const {
    QList<QByteArray> names;
    for (int row = 0; row < count(); ++row)
        names << nameBytesOf(item(row));
    return names;
}

QList<QByteArray> FileListBox::selectedFileNameBytes() const {
    QList<QByteArray> names;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            names << nameBytesOf(item(row));
    return names;
}

}  // namespace qx::ui
