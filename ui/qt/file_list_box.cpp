#include "ui/qt/file_list_box.h"

#include <QFileSystemWatcher>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include "ui/form/directory_rows.h"
#include "ui/form/map_listing.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "ui/qt/file_name_bytes.h"

namespace qx::qt {
namespace {

constexpr int kItemHeight = 16;
constexpr int kNameBytesRole = Qt::UserRole;
// A copy or a run changes a folder many times in a row: the view lists it
// once things have been quiet this long.
constexpr int kSettleMilliseconds = 150;

}  // namespace

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent),
      watcher_(new QFileSystemWatcher(this)),
      settle_(new QTimer(this)),
      itemHeight_(kItemHeight) {
    setUniformItemSizes(true);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMilliseconds);
    connect(settle_, &QTimer::timeout, this, &FileListBox::follow);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
}

FileListBox::~FileListBox() {
#ifndef _WIN32
    if (watchedDescriptor_ >= 0)
        ::close(watchedDescriptor_);
#endif
}

QString FileListBox::directory() const { return fromBytes(form::bytesOf(directory_)); }

void FileListBox::setDirectory(const QString& directory) {
    setDirectoryPath(form::pathOfBytes(toBytes(directory)));
}

void FileListBox::setDirectoryPath(const std::filesystem::path& directory) {
    if (directory != directory_)
        clear();  // another folder starts with nothing selected
    directory_ = directory;
    watch();
    relist();
}

void FileListBox::relist() {
    show(directory_.empty() ? std::vector<std::string>() : form::listMaps(directory_));
    if (!directory_.empty())
        emit listed();
}

void FileListBox::follow() {
    if (directory_.empty())
        return;
    std::vector<std::string> names = form::listMaps(directory_);
    if (names == names_)
        return;  // a file that is no map came or went
    show(names);
    emit followed();
}

void FileListBox::show(const std::vector<std::string>& names) {
    QSet<QByteArray> selected;
    for (const QByteArray& name : selectedFileNameBytes())
        selected.insert(name);
    const QByteArray current = currentItem() ? nameBytesOf(currentItem()) : QByteArray();
    const int scrolled = verticalScrollBar()->value();
    names_ = names;
    clear();
    QListWidgetItem* newCurrent = nullptr;
    for (const std::string& name : names_) {
        // Filled before it joins the list, so that the list hears of it once.
        const QByteArray bytes = QByteArray::fromStdString(name);
        auto* item = new QListWidgetItem(shownText(name));
        item->setData(kNameBytesRole, bytes);
        item->setSizeHint(QSize(0, itemHeight_));
        addItem(item);
        if (bytes == current)
            newCurrent = item;
    }
    if (newCurrent)
        setCurrentItem(newCurrent, QItemSelectionModel::NoUpdate);
    // The names still there stay selected; a new folder starts with none.
    for (int row = 0; row < count(); ++row)
        if (selected.contains(nameBytesOf(item(row))))
            item(row)->setSelected(true);
    verticalScrollBar()->setValue(scrolled);
}

void FileListBox::watch() {
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
#ifndef _WIN32
    if (watchedDescriptor_ >= 0) {
        ::close(watchedDescriptor_);
        watchedDescriptor_ = -1;
    }
#endif
    if (directory_.empty())
        return;
    std::error_code unreadable;
    std::filesystem::directory_iterator(directory_, unreadable);
    if (unreadable)
        return;  // a folder that cannot be listed shows nothing that could change
    QString watched = fromBytes(form::bytesOf(directory_));
#ifndef _WIN32
    // A folder whose name is not valid text has no QString that names it:
    // the watcher is given the folder's descriptor's name, which the system
    // resolves to the folder itself.
    if (toBytes(watched) != form::bytesOf(directory_)) {
        watchedDescriptor_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (watchedDescriptor_ < 0)
            return;
        watched = QStringLiteral("/proc/self/fd/%1").arg(watchedDescriptor_);
    }
#endif
    watcher_->addPath(watched);
}

void FileListBox::setItemHeight(int pixels) {
    itemHeight_ = pixels;
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(QSize(0, itemHeight_));
}

QByteArray FileListBox::nameBytesOf(const QListWidgetItem* item) {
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

}  // namespace qx::qt
