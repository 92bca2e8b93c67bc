#pragma once

#include <QObject>

#include <filesystem>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace qx::qt {

// Watches one folder for entries that come or go, and for the folder itself
// going away, and says so once things have been quiet for a moment: a copy
// or a run changes a folder many times in a row. Folders of any name are
// watched, a name that is not valid text too. The folder's parent is
// watched as well: a folder removed while something still holds it open
// (the working directory) is gone from its parent at once, but the system
// tells the folder's own watch only once the last hold is let go.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder` from now on (an empty path: nothing).
    void watch(const std::filesystem::path& folder);

signals:
    void changed();

private:
    void stop();
    void add(const std::filesystem::path& folder);

    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    std::vector<int> descriptors_;
};

}  // namespace qx::qt
