#include "tests/ui/qt/gated_file_system.h"

#include <QFile>

namespace qx::testing {

void GatedFileSystem::holdAtOpen(const QString& path) {
    HoldingFileSystem::holdAtOpen(QFile::encodeName(path).toStdString());
}

void GatedFileSystem::holdAtRead(const QString& path, qx::conversion::Offset offset) {
    HoldingFileSystem::holdAtRead(QFile::encodeName(path).toStdString(), offset);
}

void GatedFileSystem::announceHeld() {
    // By name and carrying nothing, like the window's own wake: a functor
    // would be freed on one thread while Qt runs it on the other, which
    // ThreadSanitizer cannot see ordered inside Qt.
    QMetaObject::invokeMethod(this, "deliverHeld", Qt::QueuedConnection);
}

}  // namespace qx::testing
