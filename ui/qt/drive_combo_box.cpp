/*
 * Fills a combo box with the machine's volume roots and reports the root the user picks. The root
 * is stored as each item's data, beside its display text.
 */
#include "ui/qt/drive_combo_box.h"

#include <QDir>
#include <QStorageInfo>

namespace qx::qt {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    // activated fires only on a user's choice, so showVolumeOf selecting an entry emits nothing.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit driveChosen(itemData(index).toString()); });
}

void DriveComboBox::listVolumes() {
    clear();
#ifdef _WIN32
    for (const QFileInfo& drive : QDir::drives()) {
        const QString root = QDir::toNativeSeparators(drive.absoluteFilePath());
        const QString name = QStorageInfo(root).name();
        // "C:\" becomes "c:"; the label becomes, for example, "c: [System]".
        const QString letter = root.left(2).toLower();
        addItem(name.isEmpty() ? letter : letter + QStringLiteral(" [") + name + QLatin1Char(']'), root);
    }
#else
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Several mounts can share a root; each root is listed once, and only if ready.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    roots.sort();
    for (const QString& root : roots)
        addItem(root, root);
#endif
}

void DriveComboBox::showVolumeOf(const QString& path) {
    listVolumes();
    const QString root = QDir::toNativeSeparators(QStorageInfo(path).rootPath());
    int index = findData(root);
    // A root that was not listed, such as one that is not ready, is added so the combo can still
    // show it.
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace qx::qt
