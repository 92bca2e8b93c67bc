// The window under the faults a run can meet: the error box shows the
// error's text with the trailing "." rule, the source and an older output
// stay as they were, no temporary file is left, the controls are enabled
// again and the next run, with the fault gone, converts the map.
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <vector>

#include "ui/form/application_title.h"
#include "ui/form/form_texts.h"
#include "ui/qt/file_name_bytes.h"
#include "ui/qt/error_box.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_files.h"
#include "tests/support/log_lines.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

Q_DECLARE_METATYPE(std::vector<Fault>)

class WindowFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void errorBoxAndRecovery_data();
    void errorBoxAndRecovery();
    void errorBoxShowsItsWholeTitle();
    void temporaryFileHeldByAnotherWindow();
};

namespace {

// What stands at the destination when "Convert" is clicked.
enum class Destination { Directory, FileInItsPlace, Missing };

const QByteArray kOldOutput = QByteArrayLiteral("an older converted map");

const QString kDoneRule = QString::fromStdString(doneRule());
// The box of a run into a destination that is gone, whose name the window
// knows.
const QString kDestinationGone = QStringLiteral("(the destination is gone)");

QStringList entriesOf(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// What a run that a fault ended leaves: its error box with the file, the
// operation and the system's error; no temporary or staging file; the
// controls back.
void expectErrorBoxAfterARun(WindowFixture& window, FaultyFileSystem& faulty, const QString& boxText,
                             std::size_t faults, Destination where) {
    QCOMPARE(window.errorBoxes, QStringList{boxText});
    // The box's informative text says on which file and while doing what.
    const QStringList details = window.errorDetails.first().split(QLatin1Char('\n'));
    QVERIFY2(details.size() >= 3, qPrintable(window.errorDetails.first()));
    QVERIFY2(details[0].startsWith(QStringLiteral("File: /")), qPrintable(details[0]));
    QVERIFY2(details[1].startsWith(QStringLiteral("While: ")), qPrintable(details[1]));
    QVERIFY2(details[2].startsWith(QStringLiteral("System error ")), qPrintable(details[2]));
    QCOMPARE(faulty.firedCount(), static_cast<int>(faults));
    QVERIFY(!window.logLines().contains(kDoneRule));
    QCOMPARE(window.folder.read("src/a.map"), qtBytes(ladderExample()));
    QCOMPARE(entriesOf(window.sourceDir()), QStringList{"a.map"});  // no temporary file
    if (where == Destination::Directory) {
        QCOMPARE(entriesOf(window.destDir()), QStringList{"a.map"});  // no staging file
        QCOMPARE(window.folder.read("out/a.map"), kOldOutput);
    }
    for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"})
        QVERIFY2(window.control<QPushButton>(name)->isEnabled(), name);
    QVERIFY(window.control<QListWidget>("ListBox1")->isEnabled());
    QVERIFY(!window.form->runGoing());
}

}  // namespace

void WindowFaultsTest::errorBoxAndRecovery_data() {
    QTest::addColumn<std::vector<Fault>>("faults");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("boxText");

    const int directory = static_cast<int>(Destination::Directory);
    QTest::newRow("disk full in the middle of the map")
        << std::vector<Fault>{{Operation::Write, ENOSPC, 1, 20}} << directory << "Disk full.";
    QTest::newRow("source not readable")
        << std::vector<Fault>{{Operation::OpenRead, EACCES, 1}} << directory << "File access denied.";
    QTest::newRow("source gone when the run comes to it")
        << std::vector<Fault>{{Operation::OpenRead, ENOENT, 1}} << directory << "File not found.";
    QTest::newRow("rename into place refused")
        << std::vector<Fault>{{Operation::Rename, EACCES, 1}} << directory << "File access denied.";
    // A destination that went away is named, and not made anew, empty.
    QTest::newRow("destination replaced by a file")
        << std::vector<Fault>{} << static_cast<int>(Destination::FileInItsPlace) << kDestinationGone;
    QTest::newRow("destination removed")
        << std::vector<Fault>{} << static_cast<int>(Destination::Missing) << kDestinationGone;
    QTest::newRow("other file system, disk full half-way through the copy")
        << std::vector<Fault>{{Operation::Rename, EXDEV, 1}, {Operation::Write, ENOSPC, 2, 26}} << directory
        << "Disk full.";
    QTest::newRow("other file system, copy cannot be flushed")
        << std::vector<Fault>{{Operation::Rename, EXDEV, 1}, {Operation::Sync, EIO, 1}} << directory
        << "I/O error 5.";
}

void WindowFaultsTest::errorBoxAndRecovery() {
    QFETCH(std::vector<Fault>, faults);
    QFETCH(int, destination);
    QFETCH(QString, boxText);
    const auto where = static_cast<Destination>(destination);

    WindowFixture window([](WindowFixture& w) {
        w.writeSource("a.map", qtBytes(ladderExample()));
        w.folder.write("out/a.map", kOldOutput);
    });
    FaultyFileSystem faulty(qx::conversion::systemFileSystem(), faults);
    window.form->setRunFileSystem(&faulty);
    window.chooseDestination(window.destDir());
    if (where != Destination::Directory) {
        QVERIFY(QDir(window.destDir()).removeRecursively());
        if (where == Destination::FileInItsPlace)
            window.folder.write("out", "not a directory");
        // Choosing the destination made its file view list it, and with that
        // made it the working directory, where the temporary file goes; as
        // when the user clicks the source folder again afterwards, the
        // temporary file now goes to the source folder.
        QDir::setCurrent(window.sourceDir());
    }
    window.enqueue({window.source("a.map")});

    if (boxText == kDestinationGone) {
        // No run starts: the box names the folder, and nothing is made.
        window.control<QPushButton>("Button2")->click();
        QVERIFY(!window.form->runGoing());
        const std::string folder = qx::qt::toBytes(window.destDir());
        QCOMPARE(window.errorBoxes, QStringList{QString::fromStdString(qx::form::destinationGone(folder))});
        QCOMPARE(entriesOf(window.sourceDir()), QStringList{"a.map"});
        QCOMPARE(QFileInfo(window.destDir()).isDir(), false);
        QVERIFY(!window.logLines().contains(kDoneRule));
    } else {
        QVERIFY(window.convertAndWait());
        expectErrorBoxAfterARun(window, faulty, boxText, faults.size(), where);
    }

    // With the fault gone, the same queue converts.
    window.form->setRunFileSystem(&qx::conversion::systemFileSystem());
    if (where != Destination::Directory) {
        // The destination tree left the vanished folder: make it and choose it again.
        if (where == Destination::FileInItsPlace)
            QVERIFY(QFile::remove(window.destDir()));
        window.folder.makeDirectory(QStringLiteral("out"));
        window.chooseDestination(window.destDir());
    }
    QVERIFY(window.convertAndWait());
    QCOMPARE(window.errorBoxes.size(), 1);
    QCOMPARE(window.logLines().last(), kDoneRule);
    QCOMPARE(window.folder.read("out/a.map"), qtBytes(ladderExampleConverted()));
    QCOMPARE(entriesOf(window.destDir()), QStringList{"a.map"});
    QCOMPARE(entriesOf(window.sourceDir()), QStringList{"a.map"});
}

void WindowFaultsTest::errorBoxShowsItsWholeTitle() {
    QCoreApplication::setApplicationName(QString::fromLatin1(qx::form::kApplicationTitle));  // as at start-up
    const std::unique_ptr<QMessageBox> box = qx::qt::makeErrorBox(nullptr, {"Disk full.", "File: /a.map"});
    box->show();
    QCOMPARE(box->windowTitle(), QStringLiteral("QX2 to QX1 map converter"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    // The caption's text beside a title bar's icon and buttons.
    const int caption = box->fontMetrics().horizontalAdvance(box->windowTitle());
    QVERIFY2(box->width() >= caption + 80, qPrintable(QString::number(box->width())));
    QCOMPARE(box->text(), QStringLiteral("Disk full."));
    QCOMPARE(box->informativeText(), QStringLiteral("File: /a.map"));
}

// A second window converting in the same working directory holds the
// temporary file: this window's run stops with a box that says so, and
// neither the other window's file nor the maps are touched.
void WindowFaultsTest::temporaryFileHeldByAnotherWindow() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("a.map", qtBytes(ladderExample()));
        w.folder.write("out/a.map", kOldOutput);
    });
    window.chooseDestination(window.destDir());
    QDir::setCurrent(window.sourceDir());
    const QString temporary = window.source(qtTempFileName());
    MemoryInputFile otherMap({0, 0, 0, 20});
    auto held = qx::conversion::systemFileSystem().openSharedTemporary(
        QFile::encodeName(temporary).toStdString(), otherMap);
    held->write(std::vector<std::uint8_t>{'b', 'u', 's', 'y'});
    window.enqueue({window.source("a.map")});

    QVERIFY(window.convertAndWait());

    QCOMPARE(window.errorBoxes, QStringList{QStringLiteral("The temporary file ") + temporary +
                                            QStringLiteral(" is in use by another conversion.")});
    QVERIFY2(window.errorDetails.first().startsWith(QStringLiteral("File: ") + temporary),
             qPrintable(window.errorDetails.first()));
    QCOMPARE(window.folder.read("src/" + qtTempFileName()), QByteArray("busy"));
    QCOMPARE(window.folder.read("out/a.map"), kOldOutput);
    QCOMPARE(window.folder.read("src/a.map"), qtBytes(ladderExample()));

    held->discard();
    QVERIFY(window.convertAndWait());
    QCOMPARE(window.errorBoxes.size(), 1);
    QCOMPARE(window.folder.read("out/a.map"), qtBytes(ladderExampleConverted()));
    QCOMPARE(entriesOf(window.sourceDir()), QStringList{"a.map"});
}

QTEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
