#include "file_list_box.h"

#include <QDir>

namespace qx::ui {
namespace {
constexpr int kItemHeight = 16;
}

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
    QDir dir(QDir::fromNativeSeparators(directory_));
    dir.setNameFilters({QStringLiteral("*.map")});
    // Without QDir::CaseSensitive the mask ignores case; without QDir::System
    // FIFOs, sockets and devices stay out; hidden files too, as in the classic view.
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QString& name : dir.entryList()) {
        auto* item = new QListWidgetItem(name, this);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    QDir::setCurrent(dir.absolutePath());
    emit listed();
}

QStringList FileListBox::fileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names << item(row)->text();
    return names;
}

QStringList FileListBox::selectedFileNames() const {
    QStringList names;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            names << item(row)->text();
    }
    return names;
}

}  // namespace qx::ui
