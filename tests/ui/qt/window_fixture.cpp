/*
 * Sets up a real main window for one test and puts everything back afterwards. The constructor
 * saves the working directory and XDG_DATA_HOME, then points the data home at the fixture's own
 * folder. It makes "src" and "out" and lets `prepare` fill them. Only then does it enter the start
 * folder, create the form and record its error boxes in place of showing them. The helpers reach
 * controls by object name. A spy on runFinished is cleared by each start, so waitForRunEnd sees
 * only that run's end.
 */
#include "tests/ui/qt/window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "ui/qt/file_name_bytes.h"

#include <filesystem>

namespace qx::testing {

WindowFixture::WindowFixture(const std::function<void(WindowFixture&)>& prepare)
    : previousWorkingDir_(QDir::currentPath()) {
    if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
    // The variable is set before the form exists, so the window sees only the fixture's data
    // folder from its first moment.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    folder.makeDirectory(QStringLiteral("src"));
    folder.makeDirectory(QStringLiteral("out"));
    if (prepare)
        prepare(*this);
    // By its bytes: the name need not be text.
    std::filesystem::current_path(folder.directory() / startFolder);
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    // Each report is turned from bytes into text and appended, one entry per box, with text and
    // details kept at the same index.
    form->setErrorPresenter([this](QWidget*, const qx::form::RunErrorReport& report) {
        errorBoxes << qx::qt::fromBytes(report.text);
        errorDetails << qx::qt::fromBytes(report.details);
    });
    // The spy is made after the form it watches, and the destructor removes it first.
    finished_ = std::make_unique<QSignalSpy>(form.get(), &TForm1::runFinished);
    form->show();
}

WindowFixture::~WindowFixture() {
    finished_.reset();
    // The working directory and the environment are restored only after the form, and any run it
    // was waiting on, are gone.
    form.reset();
    Form1 = nullptr;
    QDir::setCurrent(previousWorkingDir_);
    if (previousDataHome_)
        qputenv("XDG_DATA_HOME", *previousDataHome_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString WindowFixture::writeSource(const QString& name, const QByteArray& bytes) {
    return folder.write(QStringLiteral("src/") + name, bytes);
}

GatedFileSystem& WindowFixture::useGate() {
    form->setRunFileSystem(&gate);
    return gate;
}

QStringList WindowFixture::logLines() const {
    const QString text = control<QPlainTextEdit>("Memo3")->toPlainText();
    // An empty log gives no lines, not one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList WindowFixture::queue() const {
    QStringList entries;
    const auto* list = control<QListWidget>("ListBox1");
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

QString WindowFixture::labelText(const char* name) const { return control<QLabel>(name)->text(); }

void WindowFixture::enqueue(const QStringList& paths) { form->enqueue(paths); }

void WindowFixture::chooseDestination(const QString& directory) {
    control<qx::qt::DirectoryListBox>("DirectoryListBox2")->setDirectory(directory);
}

void WindowFixture::startConversion() {
    finished_->clear();
    control<QPushButton>("Button2")->click();
}

// A run that already ended counts at once. Otherwise it waits up to 60 seconds and gives false on
// timeout.
bool WindowFixture::waitForRunEnd() { return !finished_->isEmpty() || finished_->wait(60000); }

bool WindowFixture::convertAndWait() {
    startConversion();
    return waitForRunEnd();
}

}  // namespace qx::testing
