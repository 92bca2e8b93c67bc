#include "ui/qt/folder_watch.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include "ui/form/map_listing.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "ui/qt/file_name_bytes.h"

namespace qx::qt {
namespace {

constexpr int kSettleMilliseconds = 150;

}  // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMilliseconds);
    connect(settle_, &QTimer::timeout, this, &FolderWatch::changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::stop() {
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
#ifndef _WIN32
    for (const int descriptor : descriptors_)
        ::close(descriptor);
#endif
    descriptors_.clear();
}

void FolderWatch::watch(const std::filesystem::path& folder) {
    stop();
    if (folder.empty())
        return;
    add(folder);
    if (folder.has_relative_path())
        add(folder.parent_path());
}

void FolderWatch::add(const std::filesystem::path& folder) {
    std::error_code unreadable;
    std::filesystem::directory_iterator(folder, unreadable);
    if (unreadable)
        return;  // a folder that cannot be listed shows nothing that could change
    QString watched = fromBytes(form::bytesOf(folder));
#ifndef _WIN32
    // A folder whose name is not valid text has no QString that names it:
    // the watcher is given the folder's descriptor's name, which the system
    // resolves to the folder itself.
    if (toBytes(watched) != form::bytesOf(folder)) {
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        descriptors_.push_back(descriptor);
        watched = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    }
#endif
    watcher_->addPath(watched);
}

}  // namespace qx::qt
