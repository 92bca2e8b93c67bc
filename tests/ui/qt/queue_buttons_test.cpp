// The main window at start-up and the buttons that build the queue.
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include "ui/qt/file_name_bytes.h"
#include "ui/form/tool_tips.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// Each private slot is one QtTest case and builds its own WindowFixture, so no window state
// carries from one case to the next.
class QueueButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void startsInTheWorkingDirectory();
    void fileViewsFollowTheirTrees();
    void clientAreaAndTextsFit();
    void showsWinesFacesWhereInstalled();
    void everyControlSaysWhatItDoes();
    void addQueuesTheSelectedFile();
    void addAllQueuesEveryListedMap();
    void removeDeletesTheSelectedEntries();
    void removeAllEmptiesQueueLogAndDisplays();
    void exitClosesTheWindow();
    void enterPressesConvertUnlessATreeTakesIt();
};

namespace {

// Clears first so that only the given rows end up selected; every row given must exist in the
// list.
void selectRows(QListWidget* list, const QList<int>& rows) {
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

}  // namespace

// The setup lambda writes the files before the window is built, so the views list them at
// start-up; notes.txt and d.mapx must stay out of both file views.
void QueueButtonsTest::startsInTheWorkingDirectory() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource(QStringLiteral("b.map"), qtBytes(blankMap(20)));
        w.writeSource(QStringLiteral("A.MAP"), qtBytes(blankMap(20)));
        w.writeSource(QStringLiteral("c.Map"), qtBytes(blankMap(19)));
        w.writeSource(QStringLiteral("notes.txt"), "x");
        w.writeSource(QStringLiteral("d.mapx"), "x");
        // A directory whose name matches the map pattern, which the file views must not list as a
        // file.
        w.folder.makeDirectory(QStringLiteral("src/folder.map"));
    });

    QCOMPARE(window.form->windowTitle(),
             QStringLiteral("QX2 to QX1 map converter by vorlin  ver." QX_EXPECTED_VERSION));
    // Both trees start at the source directory.
    QCOMPARE(window.control<qx::qt::DirectoryListBox>("DirectoryListBox1")->directory(), window.sourceDir());
    QCOMPARE(window.control<qx::qt::DirectoryListBox>("DirectoryListBox2")->directory(), window.sourceDir());
    // Plain files matching "*.map" whatever their case, sorted by name.
    const QStringList expected{"A.MAP", "b.map", "c.Map"};
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox1")->fileNames(), expected);
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(), expected);
    // DestDir holds the destination as bytes and always ends in a separator.
    QCOMPARE(qx::qt::fromBytes(DestDir), window.sourceDir() + QLatin1Char('/'));
    // A zero CancelFlag means no cancel is pending when the window opens.
    QCOMPARE(CancelFlag.load(), 0);
    // The design text of the log is gone once the window shows.
    QCOMPARE(window.logLines(), QStringList());
    QCOMPARE(window.labelText("Label3"), QString());
    QCOMPARE(window.labelText("Label4"), QString());
}

// The spy counts the source view's listed signal, so setting the tree's directory must relist the
// files exactly once.
void QueueButtonsTest::fileViewsFollowTheirTrees() {
    WindowFixture window([](WindowFixture& w) {
        w.folder.write(QStringLiteral("out/x.map"), qtBytes(blankMap(20)));
        w.folder.write(QStringLiteral("out/y.MAP"), qtBytes(blankMap(20)));
    });
    auto* sourceTree = window.control<qx::qt::DirectoryListBox>("DirectoryListBox1");
    auto* sourceFiles = window.control<qx::qt::FileListBox>("FileListBox1");
    QSignalSpy listed(sourceFiles, &qx::qt::FileListBox::listed);

    sourceTree->setDirectory(window.destDir());
    QCOMPARE(listed.count(), 1);
    QCOMPARE(sourceFiles->fileNames(), (QStringList{"x.map", "y.MAP"}));
    // The working directory follows the directory a file view lists.
    QCOMPARE(QDir::currentPath(), window.destDir());

    // Choosing a destination moves DestDir, the second file view and the working directory
    // together.
    window.chooseDestination(window.folder.path());
    QCOMPARE(qx::qt::fromBytes(DestDir), window.folder.path() + QLatin1Char('/'));
    QCOMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->directory(), window.folder.path());
    QCOMPARE(QDir::currentPath(), window.folder.path());
}

// The client area is 857 by 729 below the menu bar, and the window is fixed in size: its minimum
// equals its maximum and it has no maximize button.
void QueueButtonsTest::clientAreaAndTextsFit() {
    WindowFixture window;
    TForm1& form = *window.form;
    const int menuHeight = form.menuBar()->height();
    QCOMPARE(form.centralWidget()->geometry(), QRect(0, menuHeight, 857, 729));
    QCOMPARE(form.size(), QSize(857, 729 + menuHeight));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The gauge lies along the bottom edge of the client area.
    QCOMPARE(window.control<QProgressBar>("Gauge1")->geometry(), QRect(0, 709, 857, 20));

    // Each label's text must fit its contents rectangle in its own font; the object name is the
    // failure message.
    for (QLabel* label : form.centralWidget()->findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(), qPrintable(label->objectName()));
    }
    // A button needs its text width plus one margin on each side, so two margins in all.
    const int margin = form.style()->pixelMetric(QStyle::PM_ButtonMargin);
    for (QPushButton* button : form.centralWidget()->findChildren<QPushButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin;
        QVERIFY2(needed <= button->width(), qPrintable(button->objectName()));
    }
}

// Skipped unless both font files are present; QFontInfo reports the face actually used, not the
// one asked for.
void QueueButtonsTest::showsWinesFacesWhereInstalled() {
    if (!QFile::exists(QStringLiteral(QX_WINE_FONTS_DIR "/tahoma.ttf")) ||
        !QFile::exists(QStringLiteral(QX_WINE_FONTS_DIR "/ms_sans_serif.ttf")))
        QSKIP("Wine's fonts are not installed");
    WindowFixture window;
    // Reads the resolved family of the named control's font.
    const auto faceOf = [&](const char* name) {
        return QFontInfo(window.control<QWidget>(name)->font()).family();
    };
    QCOMPARE(faceOf("Label5"), QStringLiteral("Tahoma"));
    QCOMPARE(faceOf("ListBox1"), QStringLiteral("Tahoma"));
    QCOMPARE(faceOf("Button2"), QStringLiteral("MS Sans Serif"));
}

// Each entry of the tooltip table names a control in Latin-1 and its text in UTF-8; a missing
// control fails with its name.
void QueueButtonsTest::everyControlSaysWhatItDoes() {
    WindowFixture window;
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips) {
        const QString name =
            QString::fromLatin1(tip.control.data(), static_cast<qsizetype>(tip.control.size()));
        auto* control = window.form->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->toolTip(),
                 QString::fromUtf8(tip.text.data(), static_cast<qsizetype>(tip.text.size())));
    }
}

// One finished run first sets the status line and bars, so the click with nothing selected can
// show that Add still resets them.
void QueueButtonsTest::addQueuesTheSelectedFile() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource(QStringLiteral("old.map"), qtBytes(blankMap(19))); });
    const QString path = window.source(QStringLiteral("old.map"));
    // A finished run leaves the status line and the bars set.
    window.enqueue({path});
    QVERIFY(window.convertAndWait());
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing all files finished."));
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 1);

    auto* add = window.control<QPushButton>("Button1");
    add->click();  // nothing selected
    // With no selection Add queues nothing but resets Label3, ProgressBar2 and the gauge's text;
    // Label4 keeps "file nr 1 of 1".
    QCOMPARE(window.queue(), QStringList{path});
    QCOMPARE(window.labelText("Label3"), QString());
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 0);
    QCOMPARE(window.control<QProgressBar>("Gauge1")->text(), QStringLiteral("0%"));
    QCOMPARE(window.labelText("Label4"), QStringLiteral("file nr 1 of 1"));

    // Two clicks with row 0 selected add the same path twice, giving three copies in all, since
    // duplicates are not refused.
    selectRows(window.control<QListWidget>("FileListBox1"), {0});
    add->click();
    add->click();
    QCOMPARE(window.queue(), (QStringList{path, path, path}));
}

// Add All queues the listed maps in the file view's order, a.map, b.map, C.MAP, not in the order
// they were written.
void QueueButtonsTest::addAllQueuesEveryListedMap() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource(QStringLiteral("b.map"), qtBytes(blankMap(20)));
        w.writeSource(QStringLiteral("a.map"), qtBytes(blankMap(20)));
        w.writeSource(QStringLiteral("C.MAP"), qtBytes(blankMap(20)));
        w.folder.makeDirectory(QStringLiteral("empty"));
    });
    auto* addAll = window.control<QPushButton>("Button3");
    addAll->click();
    const QStringList listed{window.source("a.map"), window.source("b.map"), window.source("C.MAP")};
    QCOMPARE(window.queue(), listed);
    addAll->click();  // no check for entries already queued
    QCOMPARE(window.queue(), listed + listed);

    // An empty directory lists no maps, so Add All then leaves the queue as it was.
    window.control<qx::qt::DirectoryListBox>("DirectoryListBox1")
        ->setDirectory(window.folder.filePath(QStringLiteral("empty")));
    addAll->click();
    QCOMPARE(window.queue(), listed + listed);
}

// Five entries with rows 1, 3 and 4 selected leave rows 0 and 2.
void QueueButtonsTest::removeDeletesTheSelectedEntries() {
    WindowFixture window;
    const QStringList entries{"/m/0.map", "/m/1.map", "/m/2.map", "/m/3.map", "/m/4.map"};
    window.enqueue(entries);
    auto* queue = window.control<QListWidget>("ListBox1");
    auto* remove = window.control<QPushButton>("Button4");

    selectRows(queue, {1, 3, 4});
    remove->click();
    QCOMPARE(window.queue(), (QStringList{"/m/0.map", "/m/2.map"}));

    queue->clearSelection();
    // With nothing selected, Remove removes nothing.
    remove->click();
    QCOMPARE(window.queue(), (QStringList{"/m/0.map", "/m/2.map"}));
}

// A run over two entries leaves a log and the counter at "file nr 2 of 2" for Remove All to clear.
void QueueButtonsTest::removeAllEmptiesQueueLogAndDisplays() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource(QStringLiteral("old.map"), qtBytes(blankMap(19))); });
    window.enqueue({window.source("old.map"), window.source("old.map")});
    QVERIFY(window.convertAndWait());
    QVERIFY(!window.logLines().isEmpty());
    QCOMPARE(window.labelText("Label4"), QStringLiteral("file nr 2 of 2"));

    // Remove All empties the queue and the log and resets both labels and both bars.
    window.control<QPushButton>("Button6")->click();
    QCOMPARE(window.queue(), QStringList());
    QCOMPARE(window.logLines(), QStringList());
    QCOMPARE(window.labelText("Label3"), QString());
    QCOMPARE(window.labelText("Label4"), QString());
    QCOMPARE(window.control<QProgressBar>("ProgressBar2")->value(), 0);
    QCOMPARE(window.control<QProgressBar>("Gauge1")->text(), QStringLiteral("0%"));
}

// The Exit action hides the window.
void QueueButtonsTest::exitClosesTheWindow() {
    WindowFixture window;
    QVERIFY(window.form->isVisible());
    window.control<QAction>("Exit1")->trigger();
    QVERIFY(!window.form->isVisible());
}

// Return on a tree item opens that directory instead of starting a run; Return on the queue starts
// one.
void QueueButtonsTest::enterPressesConvertUnlessATreeTakesIt() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource(QStringLiteral("old.map"), qtBytes(blankMap(19)));
        w.folder.makeDirectory(QStringLiteral("src/sub"));
    });
    auto* tree = window.control<qx::qt::DirectoryListBox>("DirectoryListBox1");
    // value(0) gives null when no item matches, which the next check catches.
    QTreeWidgetItem* sub =
        tree->findItems(QStringLiteral("sub"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(sub);
    tree->setCurrentItem(sub);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(tree->directory(), window.source(QStringLiteral("sub")));
    // Return on the tree has started no run.
    QVERIFY(!window.form->runGoing());

    window.enqueue({window.source(QStringLiteral("old.map"))});
    auto* queue = window.control<QListWidget>("ListBox1");
    QTest::keyClick(queue, Qt::Key_Return);
    // The run is already going as soon as the key press returns.
    QVERIFY(window.form->runGoing());
    QVERIFY(window.waitForRunEnd());
    // A completed run ends its log with a line holding DONE.
    QVERIFY(window.logLines().last().contains(QStringLiteral("   DONE   ")));
}

QTEST_MAIN(QueueButtonsTest)
#include "queue_buttons_test.moc"
