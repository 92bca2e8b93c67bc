#include "file_list_box.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qx::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kItemHeight = 16;
constexpr int kNameBytesRole = Qt::UserRole;

// The directory as the file system takes it, and a name as it gives it.
fs::path nativePath(const QString& directory) {
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(directory).toStdWString());
#else
    return fs::path(QFile::encodeName(directory).toStdString());
#endif
}

QByteArray bytesOf(const fs::path& name) {
#ifdef _WIN32
    const std::u8string utf8 = name.u8string();
    return QByteArray(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
#else
    return QByteArray::fromStdString(name.native());
#endif
}

bool matchesMask(const QByteArray& name) {
    // "*.map" without regard to case; a name that starts with "." is hidden.
    return !name.startsWith('.') && name.size() > 4 && name.right(4).toLower() == ".map";
}

struct Listed {
    QString shown;
    QByteArray bytes;
};

// Reads the names straight from the directory: a name that is not valid
// text in the system's encoding must not drop out of the list.
std::vector<Listed> listMaps(const QString& directory) {
    std::vector<Listed> maps;
    std::error_code error;
    for (fs::directory_iterator it(nativePath(directory), error), end; !error && it != end;
         it.increment(error)) {
        const QByteArray name = bytesOf(it->path().filename());
        std::error_code typeError;
        if (matchesMask(name) && it->is_regular_file(typeError))
            maps.push_back({QFile::decodeName(name), name});
    }
    std::sort(maps.begin(), maps.end(), [](const Listed& a, const Listed& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    return maps;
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
    if (directory_.isEmpty())
        return;
    for (Listed& map : listMaps(directory_)) {
        // Filled before it joins the list, so that the list hears of it once.
        auto* item = new QListWidgetItem(map.shown);
        item->setData(kNameBytesRole, map.bytes);
        item->setSizeHint(QSize(0, kItemHeight));
        addItem(item);
    }
    emit listed(directory_);
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);  // activates the current item on Enter
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem())
        event->accept();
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

}  // namespace qx::ui
