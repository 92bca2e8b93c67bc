// Files and folders dropped onto the queue, as a file manager drops them: a
// drag with text/uri-list data entering the queue's viewport, moving over
// it and dropped there.
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "ui/qt/file_name_bytes.h"
#include "ui/form/form_texts.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// Drops are simulated by sending drag events straight to the queue, with no real drag-and-drop
// session.
class QueueDropTest : public QObject {
    Q_OBJECT

private slots:
    void dropQueuesMapsAndFolders_data();
    void dropQueuesMapsAndFolders();
    void dropResetsTheDisplaysAsAddDoes();
    void nameThatIsNotText();
    void nothingIsTakenDuringARun();
    void onlyFilesAreTaken();
};

namespace {

// What the queue did with each event of the drag.
struct DropOutcome {
    bool entered = false;  // the drag was welcome over the queue
    bool dropped = false;
    // The action the queue set on the drop event, read after it returns.
    Qt::DropAction action = Qt::IgnoreAction;
};

// A file manager offers every action; the keys held pick the proposed one.
DropOutcome dropOnQueue(WindowFixture& window, const QMimeData& data,
                        Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // An item view takes drag events on its viewport, so the events go there, at its centre;
    // sendEvent delivers each one at once, so acceptance can be read on return.
    QWidget* target = window.control<QListWidget>("ListBox1")->viewport();
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    // The drag counts as entered only if both enter and move were accepted.
    return {enter.isAccepted() && move.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

// setUrls stores the URLs as text/uri-list data.
DropOutcome dropUrls(WindowFixture& window, const QList<QUrl>& urls,
                     Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMimeData data;
    data.setUrls(urls);
    return dropOnQueue(window, data, keys);
}

// Names inside the window's folder, or whole URLs (they hold "://").
bool isUrl(const QString& item) { return item.contains(QLatin1String("://")); }

// Plain names become file URLs for paths inside the fixture's folder; URLs pass through unchanged.
QUrl urlOf(const WindowFixture& window, const QString& item) {
    return isUrl(item) ? QUrl(item) : QUrl::fromLocalFile(window.folder.filePath(item));
}

// The text the queue or log is expected to show for an item: its local path, or the URL as given.
QString pathOf(const WindowFixture& window, const QString& item) {
    return isUrl(item) ? item : window.folder.filePath(item);
}

// Maps of mixed case, hidden maps, non-maps and a directory named inner.map holding deep.map, so a
// folder drop must take only plain, visible maps from the folder itself.
void prepareDropFolder(WindowFixture& w) {
    w.folder.makeDirectory(QStringLiteral("drop/maps/inner.map"));
    for (const char* name : {"drop/b.map", "drop/a.map", "drop/C.MAP", "drop/.hidden.map", "drop/maps/z.map",
                             "drop/maps/y.MAP", "drop/maps/.hidden.map"})
        w.folder.write(QString::fromLatin1(name), qtBytes(ladderExample()));
    w.folder.write(QStringLiteral("drop/notes.txt"), "x");
    w.folder.write(QStringLiteral("drop/maps/readme.txt"), "x");
    w.folder.write(QStringLiteral("drop/maps/inner.map/deep.map"), qtBytes(ladderExample()));
}

// A URL that is not a local file.
const QString kRemote = QStringLiteral("https://example.org/maps/a.map");

}  // namespace

// Each row gives the items dropped, the keys held, the items expected after the earlier entry, and
// the items expected to get a not-added log line.
void QueueDropTest::dropQueuesMapsAndFolders_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("notAdded");

    // y.MAP comes before z.map although z.map was written first: folder contents are queued by
    // name.
    const QStringList folderMaps{"drop/maps/y.MAP", "drop/maps/z.map"};
    QTest::newRow("maps in the order given")
        << QStringList{"drop/b.map", "drop/C.MAP", "drop/a.map"} << Qt::KeyboardModifiers()
        << QStringList{"drop/b.map", "drop/C.MAP", "drop/a.map"} << QStringList();
    QTest::newRow("a folder: its maps by name, nothing else, not its folders")
        << QStringList{"drop/maps"} << Qt::KeyboardModifiers(Qt::ControlModifier) << folderMaps
        << QStringList();
    QTest::newRow("a folder named with a trailing separator")
        << QStringList{"drop/maps/"} << Qt::KeyboardModifiers() << folderMaps << QStringList();
    QTest::newRow("a file that is not a map") << QStringList{"drop/notes.txt"} << Qt::KeyboardModifiers()
                                              << QStringList() << QStringList{"drop/notes.txt"};
    QTest::newRow("a hidden map, which the file view does not list either")
        << QStringList{"drop/.hidden.map"} << Qt::KeyboardModifiers() << QStringList()
        << QStringList{"drop/.hidden.map"};
    QTest::newRow("a map that is gone") << QStringList{"drop/gone.map"} << Qt::KeyboardModifiers()
                                        << QStringList() << QStringList{"drop/gone.map"};
    QTest::newRow("not a local file")
        << QStringList{kRemote} << Qt::KeyboardModifiers() << QStringList() << QStringList{kRemote};
    // The mixed row keeps the dropped order, expanding the folder in place: a.map, the folder's
    // two maps, then b.map, with the text file and the remote URL refused.
    QTest::newRow("a mix, with the keys that propose a move")
        << QStringList{"drop/a.map", "drop/maps", "drop/notes.txt", kRemote, "drop/b.map"}
        << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList{"drop/a.map", "drop/maps/y.MAP", "drop/maps/z.map", "drop/b.map"}
        << QStringList{"drop/notes.txt", kRemote};
    QTest::newRow("the keys that propose a link")
        << QStringList{"drop/a.map"} << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << QStringList{"drop/a.map"} << QStringList();
}

// Every row starts with one entry queued, so a drop must append to the queue, not replace it.
void QueueDropTest::dropQueuesMapsAndFolders() {
    QFETCH(QStringList, dropped);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QStringList, queued);
    QFETCH(QStringList, notAdded);

    WindowFixture window(prepareDropFolder);
    window.enqueue({"/earlier.map"});
    QList<QUrl> urls;
    for (const QString& item : dropped)
        urls << urlOf(window, item);

    const DropOutcome outcome = dropUrls(window, urls, keys);
    QVERIFY(outcome.entered);
    QVERIFY(outcome.dropped);
    // Only names are taken: the source must never move or link the files.
    QCOMPARE(outcome.action, Qt::CopyAction);

    QStringList expectedQueue{"/earlier.map"};
    for (const QString& item : queued)
        expectedQueue << pathOf(window, item);
    QCOMPARE(window.queue(), expectedQueue);
    QStringList expectedLog;
    // One not-added line per refused item, built by the form's own text from the item's path as
    // bytes.
    for (const QString& item : notAdded)
        expectedLog << qx::qt::fromBytes(qx::form::notAddedToQueue(qx::qt::toBytes(pathOf(window, item))));
    QCOMPARE(window.logLines(), expectedLog);
}

// A run first leaves the status line, ProgressBar2 at 1 and the gauge at 100%, so the drop can
// show that it resets them.
void QueueDropTest::dropResetsTheDisplaysAsAddDoes() {
    WindowFixture window(prepareDropFolder);
    window.chooseDestination(window.destDir());
    window.enqueue({window.folder.filePath("drop/a.map")});
    QVERIFY(window.convertAndWait());
    const QStringList runLog = window.logLines();
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing all files finished."));
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 1);
    QCOMPARE(window.control<QProgressBar>("Gauge1")->text(), QStringLiteral("100%"));

    QVERIFY(dropUrls(window, {urlOf(window, "drop/b.map")}).dropped);
    // Two entries: the converted a.map plus the dropped b.map.
    QCOMPARE(window.queue().size(), 2);
    QCOMPARE(window.labelText("Label3"), QString());
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 0);
    QCOMPARE(window.control<QProgressBar>("Gauge1")->text(), QStringLiteral("0%"));
    // As after "Add": the counter and the log stay.
    QCOMPARE(window.labelText("Label4"), QStringLiteral("file nr 1 of 1"));
    QCOMPARE(window.logLines(), runLog);
}

// The file is written through the byte-path directory because its name holds bytes that are not
// valid text.
void QueueDropTest::nameThatIsNotText() {
    const QByteArray name = "bad\xff\xfe name.map";
    WindowFixture window(
        [&](WindowFixture& w) { w.folder.directory().write("src/" + name.toStdString(), ladderExample()); });
    // A file manager percent-encodes the bytes of the name.
    const QByteArray path = QFile::encodeName(window.sourceDir()) + '/' + name;
    // The URL is built from the raw bytes, percent-encoded with '/' kept, as a file manager would
    // send it.
    QVERIFY(dropUrls(window, {QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))}).dropped);
    // The queued entry is the local path decoded the way QFile decodes file names, and nothing is
    // logged.
    QCOMPARE(window.queue(), QStringList{QFile::decodeName(path)});
    QCOMPARE(window.logLines(), QStringList());

    window.chooseDestination(window.destDir());
    QVERIFY(window.convertAndWait());
    QVERIFY(window.errorBoxes.isEmpty());
    // The converted map lands in out/ under the same byte name.
    QVERIFY(window.folder.directory().exists("out/" + name.toStdString()));
}

// The gate holds the run at the open of the first map, so the drop arrives while the run is surely
// going.
void QueueDropTest::nothingIsTakenDuringARun() {
    WindowFixture window(prepareDropFolder);
    const QString first = window.folder.filePath("drop/a.map");
    GatedFileSystem& gate = window.useGate();
    gate.holdAtOpen(first);
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    window.enqueue({first});
    const QList<QUrl> urls{urlOf(window, "drop/b.map"), urlOf(window, "drop/maps"),
                           urlOf(window, "drop/notes.txt")};

    window.startConversion();
    QVERIFY(held.wait(30000));
    const QStringList logSoFar = window.logLines();
    const DropOutcome during = dropUrls(window, urls);
    // Refusal comes at enter, so the drop is never offered to the queue.
    QVERIFY(!during.entered);  // the drag shows that it cannot drop here
    QVERIFY(!during.dropped);
    QCOMPARE(window.queue(), QStringList{first});
    QCOMPARE(window.logLines(), logSoFar);  // not even a line for the non-map

    gate.release();
    QVERIFY(window.waitForRunEnd());
    // After the run the same drop is taken: 1 entry plus b.map plus the folder's 2 maps gives 4,
    // and notes.txt is refused.
    QVERIFY(dropUrls(window, urls).dropped);
    QCOMPARE(window.queue().size(), 4);
}

// Plain text without URLs is refused at enter, so nothing is queued and nothing logged.
void QueueDropTest::onlyFilesAreTaken() {
    WindowFixture window;
    QMimeData text;
    text.setText(QStringLiteral("a.map"));
    const DropOutcome outcome = dropOnQueue(window, text);
    QVERIFY(!outcome.entered);
    QVERIFY(!outcome.dropped);
    QCOMPARE(window.queue(), QStringList());
    QCOMPARE(window.logLines(), QStringList());
}

QTEST_MAIN(QueueDropTest)
#include "queue_drop_test.moc"
