// Conversion runs driven through the main window: the log and how its view
// follows the run, cancelling, the controls while a run goes, the destination changed mid-run, errors and
// closing the window during a run.
#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include "ui/qt/file_name_bytes.h"
#include "tests/ui/qt/gated_file_system.h"
#include "tests/support/log_lines.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// Qt Test runs each private slot below as one test case, and each slot builds its own
// WindowFixture. By the QtTest convention, a slot ending in _data fills the rows that the slot of
// the same name then runs once per row.
class ConversionRunWindowTest : public QObject {
    Q_OBJECT

private slots:
    void convertWritesTheWholeLog();
    void manyMapsArriveInOrder();
    void logFollowsTheRun_data();
    void logFollowsTheRun();
    void cancelInTheMiddleOfALargeMap();
    void controlsWhileARunGoes();
    void destinationChangedMidRun();
    void errorEndsTheRun_data();
    void errorEndsTheRun();
    void closingDuringARunCancelsIt();
    void nameThatIsNotText();
    void nameWithControlCharacters();
    void destinationListedAfterPlacedMapsOnly();
};

namespace {

// This is the name that temporaryFileLeft looks for in the source and destination folders after a
// run. Every run, whether it finishes, is cancelled or fails, must leave no file of this name
// behind.
const QString kTemp = qtTempFileName();
// 4 * 1024 * 1024 = 4194304 bytes. Holding the worker at half of that (2097152 bytes) stops it in
// the middle of a read, so the gauge shows strictly more than 0% and less than 100%.
constexpr int kLargeMapSize = 4 * 1024 * 1024;

// This is the last line of a run that reaches its end. The error tests check that it is absent,
// which proves the run stopped early.
const QString kDoneRule = QString::fromStdString(doneRule());

// Returns the log lines for converting one ladder example, given the map's name and the path it is
// saved to. manyMapsArriveInOrder compares slices of nine lines against it, so the block is nine
// lines long.
QStringList convertedBlock(const QString& name, const QString& savedPath) {
    return qtLines(ladderExampleBlock(name.toStdString(), savedPath.toStdString()));
}

// Both paths are relative to the fixture folder. The function is true if the temporary name is in
// either src/ or out/.
bool temporaryFileLeft(const WindowFixture& window) {
    return window.folder.exists("src/" + kTemp) || window.folder.exists("out/" + kTemp);
}

// Puts a cursor at the end of the document and checks that its rectangle lies inside the viewport,
// since both are in viewport coordinates. This tests what is actually visible, not just the scroll
// bar's value.
bool lastLineInView(const QPlainTextEdit* log) {
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    return log->viewport()->rect().contains(log->cursorRect(end));
}

// What the mouse wheel does to the log, a notch at a time.
void turnWheel(QPlainTextEdit* log, int notches) {
    QWidget* viewport = log->viewport();
    const QPointF at = viewport->rect().center();
    // 120 units of angle delta make one standard wheel notch, and a positive y scrolls up. For
    // example, 3 notches give y = 360 (up three notches), and -6 notches give y = -720 (down six).
    // The event goes to the viewport, which is where the scroll area takes wheel input.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

int gaugePercent(const WindowFixture& window) {
    // The bar's text reads like "37%". Chopping the last character leaves "37", and toInt gives
    // 37. A text that is not a number gives 0, which fails the "> 0" check.
    QString text = window.control<QProgressBar>("Gauge1")->text();
    text.chop(1);  // "%"
    return text.toInt();
}

}  // namespace

// Queues one convertible ladder map and one blank map of bit 19. The log says the blank map is
// already in QX1 format, so it is refused. The test checks the whole log, the labels and file
// counter, the bytes written, and that the source is left unchanged.
void ConversionRunWindowTest::convertWritesTheWholeLog() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("ladder.map", qtBytes(ladderExample()));
        w.writeSource("old.map", qtBytes(blankMap(19)));
    });
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("ladder.map"), window.source("old.map")});
    QVERIFY(window.convertAndWait());

    // The trailing slash makes out + name equal to the saved path as the log prints it.
    const QString out = window.destDir() + QLatin1Char('/');
    QStringList expected{"Starting conversion file(s).", ""};
    expected << convertedBlock("ladder.map", out + "ladder.map");
    expected << "File opened to conversion: \"old.map\""
             << "Map bit before conversion: 19"
             << "Map format: QX1."
             << "The map \"old.map\" is already in QX1 mapper format! Conversion is not possible, "
                "it could damage the map!"
             << "Chose another map for conversion.."
             << ""
             << "" << kDoneRule;
    QCOMPARE(window.logLines(), expected);
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing all files finished."));
    QCOMPARE(window.labelText("Label4"), QStringLiteral("file nr 2 of 2"));
    // The file counter reaches 2 of 2 although only one map is converted, because the refused map
    // still counts as processed.
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 2);
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->maximum(), 2);

    QCOMPARE(window.folder.read("out/ladder.map"), qtBytes(ladderExampleConverted()));
    // The refused map must not reach the destination in any form.
    QVERIFY(!window.folder.exists("out/old.map"));
    QCOMPARE(window.folder.read("src/ladder.map"), qtBytes(ladderExample()));
    QVERIFY(!temporaryFileLeft(window));
    // After the run, the destination view lists only the map that was actually placed.
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(), QStringList{"ladder.map"});
    QVERIFY(window.errorBoxes.isEmpty());
}

// Adds all 300 maps with Button3 and checks that the log lines, which may arrive in batches, come
// whole and in queue order. It also checks that the destination view ends up listing every map.
void ConversionRunWindowTest::manyMapsArriveInOrder() {
    constexpr int kMaps = 300;
    WindowFixture window([](WindowFixture& w) {
        // Padding to three digits (7 becomes m007.map) makes the names sort in the same order as
        // their index. The check below depends on the files being queued in that order.
        for (int i = 0; i < kMaps; ++i)
            w.writeSource(QStringLiteral("m%1.map").arg(i, 3, 10, QLatin1Char('0')),
                          qtBytes(ladderExample()));
    });
    window.chooseDestination(window.destDir());
    window.control<QPushButton>("Button3")->click();
    QCOMPARE(window.queue().size(), kMaps);
    QVERIFY(window.convertAndWait());

    // Batched lines arrive whole and in order; the relists, gathered up
    // during the run, end on the complete destination.
    const QStringList lines = window.logLines();
    // The log is two opening lines, nine lines per map, then an empty line and the done rule: 2 +
    // 300 * 9 + 2 = 2704 lines.
    QCOMPARE(lines.size(), 2 + kMaps * 9 + 2);
    const QString out = window.destDir() + QLatin1Char('/');
    for (int i = 0; i < kMaps; ++i) {
        const QString name = QStringLiteral("m%1.map").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(lines.mid(2 + i * 9, 9), convertedBlock(name, out + name));
    }
    QCOMPARE(lines.last(), kDoneRule);
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->count(), kMaps);
    QCOMPARE(window.labelText("Label4"), QStringLiteral("file nr 300 of 300"));
}

// How the user brings the log's view back to its bottom.
enum class BackToTheBottom { No, Wheel, CtrlEnd, End, ScrollBar };
// This registers the enum as a metatype so QTest::addColumn can use it as a column type and QFETCH
// can read it back.
Q_DECLARE_METATYPE(BackToTheBottom)

void ConversionRunWindowTest::logFollowsTheRun_data() {
    // Each row sets how many notches the view is wheeled up, how the view is brought back, and
    // whether it must end at the bottom after the run. Only "scrolled up" with no way back expects
    // the view to stay where it was left.
    QTest::addColumn<int>("notchesUp");
    QTest::addColumn<BackToTheBottom>("back");
    QTest::addColumn<bool>("follows");
    QTest::newRow("left alone") << 0 << BackToTheBottom::No << true;
    QTest::newRow("scrolled up") << 3 << BackToTheBottom::No << false;
    QTest::newRow("scrolled up, back by the wheel") << 3 << BackToTheBottom::Wheel << true;
    QTest::newRow("scrolled up, back by Ctrl+End") << 3 << BackToTheBottom::CtrlEnd << true;
    QTest::newRow("scrolled up, back by End on the last line") << 3 << BackToTheBottom::End << true;
    QTest::newRow("scrolled up, back by the scroll bar") << 3 << BackToTheBottom::ScrollBar << true;
}

// Holds the worker at the opening of map 4, so the log is already taller than its view. The test
// scrolls, maybe brings the view back, then releases the worker. It checks whether the view kept
// following the new lines or stayed where the user left it.
void ConversionRunWindowTest::logFollowsTheRun() {
    QFETCH(int, notchesUp);
    QFETCH(BackToTheBottom, back);
    QFETCH(bool, follows);

    constexpr int kMaps = 8;
    constexpr int kHeldAt = 4;  // the maps before it fill more than the log shows
    const auto name = [](int i) { return QStringLiteral("m%1.map").arg(i); };
    WindowFixture window([&](WindowFixture& w) {
        for (int i = 0; i < kMaps; ++i)
            w.writeSource(name(i), qtBytes(ladderExample()));
    });
    // The spy is made before the run starts so that it cannot miss the held signal.
    GatedFileSystem& gate = window.useGate();
    gate.holdAtOpen(window.source(name(kHeldAt)));
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    // Button3 queues all eight maps, in name order m0 to m7.
    window.control<QPushButton>("Button3")->click();
    auto* log = window.control<QPlainTextEdit>("Memo3");
    QScrollBar* bar = log->verticalScrollBar();

    window.startConversion();
    // Waits up to 30 seconds for the worker to reach the hold at m4.map.
    QVERIFY(held.wait(30000));
    // Lines reach the log through the event loop, so this waits for the first four maps' 2 + 9 * 4
    // = 38 lines.
    QTRY_VERIFY(window.logLines().size() >= 2 + 9 * kHeldAt);
    // A scroll range above zero proves that the log overflows its view. Without that, none of the
    // scrolling cases would test anything.
    QVERIFY(bar->maximum() > 0);
    QVERIFY(lastLineInView(log));
    if (notchesUp > 0) {
        turnWheel(log, notchesUp);
        // After scrolling up, the view is no longer at the bottom.
        QVERIFY(bar->value() < bar->maximum());
    }
    switch (back) {
        case BackToTheBottom::No:
            break;
        case BackToTheBottom::Wheel:
            // Twice as many notches down as were taken up. Wheel scrolling stops at the maximum,
            // so the extra notches only make sure the bottom is reached.
            turnWheel(log, -2 * notchesUp);
            break;
        case BackToTheBottom::CtrlEnd:
            // The key press only reaches the log when the log has focus. Ctrl+End moves the text
            // cursor to the end of the document, and the view follows the cursor.
            log->setFocus();
            QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
            break;
        case BackToTheBottom::End: {
            // The text cursor on the last line, which the view has left.
            QTextCursor cursor = log->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfLine);
            log->setTextCursor(cursor);
            // Scrolling up again after placing the cursor means the End key below is the only
            // thing that can bring the view back down.
            turnWheel(log, notchesUp);
            QVERIFY(!lastLineInView(log));
            log->setFocus();
            // End moves the cursor to the end of its line, which is the last line. The view then
            // scrolls to show the cursor.
            QTest::keyClick(log, Qt::Key_End);
            break;
        }
        case BackToTheBottom::ScrollBar:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
    }
    // Every way back must reach the bottom before the worker is released. Otherwise the "follows"
    // check would say nothing about the log following the run.
    if (back != BackToTheBottom::No)
        QVERIFY(lastLineInView(log));
    // In the case where the view must not follow, the scroll position has to stay exactly here
    // while lines keep coming.
    const int placed = bar->value();

    gate.release();
    QVERIFY(window.waitForRunEnd());
    // 2 + 9 * 8 + 2 = 76 lines, ending with the done rule.
    QCOMPARE(window.logLines().size(), 2 + 9 * kMaps + 2);
    QCOMPARE(window.logLines().last(), kDoneRule);
    if (follows) {
        QVERIFY(lastLineInView(log));
        QCOMPARE(bar->value(), bar->maximum());
    } else {
        QCOMPARE(bar->value(), placed);
        QVERIFY(!lastLineInView(log));
    }
}

// Holds the worker halfway through reading a 4 MiB map of bit 20, then clicks Button5. The log
// must end with the cancel lines and the done rule. ladder.map, queued after the big map, is never
// opened, and nothing is written.
void ConversionRunWindowTest::cancelInTheMiddleOfALargeMap() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("big.map", qtBytes(blankMap(20, kLargeMapSize)));
        w.writeSource("ladder.map", qtBytes(ladderExample()));
    });
    GatedFileSystem& gate = window.useGate();
    gate.holdAtRead(window.source("big.map"), kLargeMapSize / 2);
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("big.map"), window.source("ladder.map")});

    window.startConversion();
    QVERIFY(held.wait(30000));
    // The gauge has moved into the map and the window takes it over while
    // the worker is held there (in a turn of its own, after the event that
    // tells of the hold).
    QTRY_VERIFY2(gaugePercent(window) > 0 && gaugePercent(window) < 100,
                 qPrintable(window.control<QProgressBar>("Gauge1")->text()));
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing file: \"big.map\""));
    window.control<QPushButton>("Button5")->click();
    QVERIFY(window.waitForRunEnd());

    // The expected log has only big.map's opening lines and the lines for its cancel. There is
    // nothing for ladder.map.
    const QStringList expected = qtLines(joined({{"Starting conversion file(s).", ""},
                                                 qx2MapOpening("big.map"),
                                                 cancelledMapLines("big.map"),
                                                 {doneRule()}}));
    QCOMPARE(window.logLines(), expected);
    // The file counter stands at 2, the length of the queue, even though the second map was never
    // opened.
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 2);
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing all files finished."));
    QVERIFY(!window.folder.exists("out/big.map"));
    QVERIFY(!window.folder.exists("out/ladder.map"));
    QVERIFY(!temporaryFileLeft(window));
}

void ConversionRunWindowTest::controlsWhileARunGoes() {
    WindowFixture window([](WindowFixture& w) { w.writeSource("a.map", qtBytes(ladderExample())); });
    GatedFileSystem& gate = window.useGate();
    gate.holdAtOpen(window.source("a.map"));
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("a.map")});

    // fedToTheRun lists controls that must be disabled while the run goes. usable lists controls
    // that must stay enabled. Both lists are checked name by name, and the name is the failure
    // message.
    const char* const fedToTheRun[] = {"Button1", "Button2",        "Button3",           "Button4",
                                       "Button6", "DriveComboBox1", "DirectoryListBox1", "FileListBox1"};
    const char* const usable[] = {"Button5",      "DriveComboBox2", "DirectoryListBox2",
                                  "FileListBox2", "Memo3",          "ListBox1"};

    window.startConversion();
    QVERIFY(held.wait(30000));
    QVERIFY(window.form->runGoing());
    for (const char* name : fedToTheRun)
        QVERIFY2(!window.control<QWidget>(name)->isEnabled(), name);
    for (const char* name : usable)
        QVERIFY2(window.control<QWidget>(name)->isEnabled(), name);
    QVERIFY(window.control<QAction>("Exit1")->isEnabled());
    QVERIFY(window.control<QAction>("About2")->isEnabled());
    // A click on a disabled "Remove All" does not reach the queue.
    QTest::mouseClick(window.control<QPushButton>("Button6"), Qt::LeftButton);
    QCOMPARE(window.queue().size(), 1);

    gate.release();
    QVERIFY(window.waitForRunEnd());
    // Once the run has ended, every control that was disabled must be enabled again.
    for (const char* name : fedToTheRun)
        QVERIFY2(window.control<QWidget>(name)->isEnabled(), name);
    QVERIFY(window.folder.exists("out/a.map"));
}

// Converts a.map, holds the worker at the opening of b.map, and switches the destination to out2.
// b.map must land in out2, and both the log and the destination view must follow the change.
void ConversionRunWindowTest::destinationChangedMidRun() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("a.map", qtBytes(ladderExample()));
        w.writeSource("b.map", qtBytes(ladderExample()));
        w.folder.makeDirectory("out2");
    });
    // The absolute path of the second destination, as the log and DestDir print it.
    const QString secondDest = window.folder.filePath("out2");
    GatedFileSystem& gate = window.useGate();
    gate.holdAtOpen(window.source("b.map"));
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("a.map"), window.source("b.map")});

    window.startConversion();
    QVERIFY(held.wait(30000));
    window.chooseDestination(secondDest);
    gate.release();
    QVERIFY(window.waitForRunEnd());

    QVERIFY(window.folder.exists("out/a.map"));
    QVERIFY(!window.folder.exists("out/b.map"));
    QCOMPARE(window.folder.read("out2/b.map"), qtBytes(ladderExampleConverted()));
    QVERIFY(window.logLines().contains("File saved to: " + secondDest + "/b.map"));
    // DestDir holds the destination as bytes. Converted to text, it is the new folder with a
    // trailing slash.
    QCOMPARE(qx::qt::fromBytes(DestDir), secondDest + QLatin1Char('/'));
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(), QStringList{"b.map"});
}

// Each row gives broken.map's contents, whether the file is removed after being queued, the single
// error box text expected, and the last log line before the run stopped.
void ConversionRunWindowTest::errorEndsTheRun_data() {
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("lastLogLine");

    // Three zero bytes are too short for the reader, which runs past the end right after the file
    // is opened.
    QTest::newRow("three bytes") << QByteArray(3, '\0') << false << "Read beyond end of file."
                                 << "File opened to conversion: \"broken.map\"";
    QTest::newRow("empty map") << QByteArray() << false << "Value must be between 1 and 2147483647."
                               << "File opened to conversion: \"broken.map\"";
    // A blank map of bit 20 and size 0, plus one extra byte. The failure then comes during the
    // ladder search, and "Searching for ladders..." is the last line logged.
    QTest::newRow("ends inside a ladder check")
        << qtBytes(blankMap(20, 0)) + QByteArray::fromHex("02") << false << "Read beyond end of file."
        << "Searching for ladders...";
    // The file is written and then deleted before queuing. The run meets a path that no longer
    // exists.
    QTest::newRow("removed after queuing") << QByteArray() << true << "File not found."
                                           << "File opened to conversion: \"broken.map\"";
}

// Queues first.map, broken.map and last.map. The error must stop the run after first.map, with one
// error box and no done rule. No temporary file may be left, and Convert (Button2) must be enabled
// again. A second run without broken.map must then finish normally.
void ConversionRunWindowTest::errorEndsTheRun() {
    QFETCH(QByteArray, broken);
    QFETCH(bool, missing);
    QFETCH(QString, boxText);
    QFETCH(QString, lastLogLine);

    WindowFixture window([&](WindowFixture& w) {
        w.writeSource("first.map", qtBytes(ladderExample()));
        w.writeSource("broken.map", broken);
        w.writeSource("last.map", qtBytes(ladderExample()));
    });
    // QFile::remove returns true only if the file was actually deleted, so the row cannot silently
    // keep the file.
    if (missing)
        QVERIFY(QFile::remove(window.source("broken.map")));
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("first.map"), window.source("broken.map"), window.source("last.map")});
    QVERIFY(window.convertAndWait());

    QCOMPARE(window.errorBoxes, QStringList{boxText});
    QCOMPARE(window.logLines().last(), lastLogLine);
    QVERIFY(!window.logLines().contains(kDoneRule));
    QVERIFY(window.folder.exists("out/first.map"));
    QVERIFY(!window.folder.exists("out/last.map"));
    QVERIFY(!temporaryFileLeft(window));
    QVERIFY(window.control<QPushButton>("Button2")->isEnabled());

    // The next run starts afresh.
    window.control<QListWidget>("ListBox1")->item(1)->setSelected(true);
    window.control<QPushButton>("Button4")->click();
    QVERIFY(window.convertAndWait());
    QCOMPARE(window.errorBoxes.size(), 1);
    QCOMPARE(window.logLines().last(), kDoneRule);
    QVERIFY(window.folder.exists("out/last.map"));
}

// Holds the worker inside a large map and closes the window. The close must cancel the run without
// an error box, leave nothing in the destination and leave no temporary file.
void ConversionRunWindowTest::closingDuringARunCancelsIt() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource("big.map", qtBytes(blankMap(20, kLargeMapSize))); });
    GatedFileSystem& gate = window.useGate();
    gate.holdAtRead(window.source("big.map"), kLargeMapSize / 2);
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("big.map")});

    window.startConversion();
    QVERIFY(held.wait(30000));
    // close() returns true only when the window accepted the close.
    QVERIFY(window.form->close());
    // close() returns once the worker has ended.
    QVERIFY(!window.form->runGoing());
    QVERIFY(!window.form->isVisible());
    QVERIFY(!window.folder.exists("out/big.map"));
    QVERIFY(!temporaryFileLeft(window));
    // A cancel caused by closing the window is not reported as an error.
    QVERIFY(window.errorBoxes.isEmpty());
}

// A map whose file name bytes are not valid text. It is queued twice, by selection with Button1
// and by Button3, which adds both listed files. The test checks that it is read and written under
// its own bytes and that the log shows its displayed form.
void ConversionRunWindowTest::nameThatIsNotText() {
    const std::string name = "bad\xff\xfe name.map";
    WindowFixture window([&](WindowFixture& w) {
        // The name is written through the std::string path so that its bytes go to disk as they
        // are. writeSource takes a QString.
        w.folder.directory().write("src/" + name, ladderExample());
        w.writeSource("plain.map", qtBytes(blankMap(19)));
    });
    // Shown with replacement characters, queued with its own bytes.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    auto* files = window.control<qx::qt::FileListBox>("FileListBox1");
    QCOMPARE(files->fileNames(), (QStringList{shown, "plain.map"}));
    files->setCurrentRow(0);
    window.control<QPushButton>("Button1")->click();
    window.control<QPushButton>("Button3")->click();
    // The queue holds 3 entries: the selected odd name from Button1, plus both listed files from
    // Button3.
    QCOMPARE(window.queue().size(), 3);
    window.chooseDestination(window.destDir());
    QVERIFY(window.convertAndWait());

    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(qtBytes(window.folder.directory().read("out/" + name)), qtBytes(ladderExampleConverted()));
    const QStringList log = window.logLines();
    // The odd name is opened and saved twice, once for each queue entry. plain.map, a blank map of
    // bit 19, is refused and never saved.
    QCOMPARE(log.count("File opened to conversion: \"" + shown + "\""), 2);
    QCOMPARE(log.count("File saved to: " + window.destDir() + "/" + shown), 2);
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(), QStringList{shown});
}

void ConversionRunWindowTest::nameWithControlCharacters() {
    // A newline would take a second row, an escape could act on the text.
    const std::string name = "two\nrows\x1b.map";
    // U+240A and U+241B are the Unicode control pictures for line feed and escape. They are what
    // the queue and the log must show in place of the raw characters.
    const QString shown = QString::fromUtf8("two\u240Arows\u241B.map");
    WindowFixture window(
        [&](WindowFixture& w) { w.folder.directory().write("src/" + name, ladderExample()); });
    // The path is built from bytes, with the source folder converted to bytes and the raw name
    // appended. It is then turned back into a QString, so the queue receives the real name rather
    // than its shown form.
    const std::string path = qx::qt::toBytes(window.sourceDir()) + "/" + name;
    window.enqueue({qx::qt::fromBytes(path)});
    QCOMPARE(window.queue(), QStringList{window.sourceDir() + "/" + shown});
    window.chooseDestination(window.destDir());
    QVERIFY(window.convertAndWait());

    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(qtBytes(window.folder.directory().read("out/" + name)), qtBytes(ladderExampleConverted()));
    // The log matches line for line with the shown name, which proves the newline did not split
    // the log entry into two rows.
    const QStringList expected = QStringList{"Starting conversion file(s).", ""} +
                                 convertedBlock(shown, window.destDir() + "/" + shown) +
                                 QStringList{"", kDoneRule};
    QCOMPARE(window.logLines(), expected);
}

// Counts the destination view's listed signal. A run that places no map must not relist the
// destination, and one that places a map relists it once.
void ConversionRunWindowTest::destinationListedAfterPlacedMapsOnly() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("old.map", qtBytes(blankMap(19)));
        w.writeSource("ladder.map", qtBytes(ladderExample()));
    });
    window.chooseDestination(window.destDir());
    QSignalSpy listed(window.control<qx::qt::FileListBox>("FileListBox2"), &qx::qt::FileListBox::listed);

    window.enqueue({window.source("old.map")});
    QVERIFY(window.convertAndWait());
    QCOMPARE(listed.count(), 0);  // nothing was placed

    window.enqueue({window.source("ladder.map")});
    QVERIFY(window.convertAndWait());
    // One relist, after ladder.map was placed, and the view then shows it.
    QCOMPARE(listed.count(), 1);
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(), QStringList{"ladder.map"});
}

QTEST_MAIN(ConversionRunWindowTest)
#include "conversion_run_window_test.moc"
