#pragma once

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "ui/qt/Unit1.h"
#include "ui/qt/directory_list_box.h"
#include "ui/qt/file_list_box.h"
#include "tests/ui/qt/gated_file_system.h"
#include "tests/ui/qt/map_folder.h"

namespace qx::testing {

// A real main window started in a fresh folder: "src" is the working
// directory at start-up (so every view starts there), "out" a destination.
// Error boxes are recorded instead of shown.
class WindowFixture {
public:
    // `prepare` fills the folder before the window starts.
    explicit WindowFixture(const std::function<void(WindowFixture&)>& prepare = {});
    ~WindowFixture();

    // Writes a map into "src" and gives its full path.
    QString writeSource(const QString& name, const QByteArray& bytes);

    template <class Control>
    Control* control(const char* name) const {
        return form->findChild<Control*>(QString::fromLatin1(name));
    }

    QString sourceDir() const { return folder.filePath(QStringLiteral("src")); }
    QString destDir() const { return folder.filePath(QStringLiteral("out")); }
    QString source(const QString& name) const { return sourceDir() + QLatin1Char('/') + name; }

    QStringList logLines() const;
    QStringList queue() const;
    QString labelText(const char* name) const;

    // Queues the paths as they are.
    void enqueue(const QStringList& paths);
    void chooseDestination(const QString& directory);
    // Clicks "Convert" and waits for the run to end.
    bool convertAndWait();
    // Clicks "Convert"; the run goes on.
    void startConversion();
    bool waitForRunEnd();

    // Runs go through the system's file system unless a test sets a gate; the
    // gate outlives the window, whose end waits for the run.
    GatedFileSystem& useGate();

    MapFolder folder;
    // The desktop's data folder while the window lives (XDG_DATA_HOME): the
    // Trash that replaced QX2 maps go to is its "Trash", never the user's.
    MapFolder dataHome;
    QString trashDir() const { return dataHome.filePath(QStringLiteral("Trash")); }
    // The folder, relative to the fixture's and as the file system spells it,
    // that is the working directory at start-up; `prepare` may change it.
    std::string startFolder = "src";
    GatedFileSystem gate{CancelFlag};
    std::unique_ptr<TForm1> form;
    QStringList errorBoxes;
    QStringList errorDetails;  // the informative text of each error box

private:
    QString previousWorkingDir_;
    std::optional<QByteArray> previousDataHome_;
    std::unique_ptr<QSignalSpy> finished_;
};

}  // namespace qx::testing
