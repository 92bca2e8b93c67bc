// The keyboard in the main window: Enter, Delete, Ctrl+A and Tab on each
// control, the tab order, the default button's cue, and the focus during
// and after a run.
#include <QPushButton>
#include <QtTest>

#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keyOnAControl_data();
    void keyOnAControl();
    void tabWalksTheTableOrder();
    void keysDuringARun();
    void enterOpensADirectoryAndCtrlASelectsTheLog();
};

namespace {

const QString kEarlierLog = QStringLiteral("an earlier line");
const QString kDone = QStringLiteral("   DONE   ");

// A window with a.map and b.map in the source, both queued, b selected in
// the queue and a in the source files; the log holds one line.
struct KeyWindow {
    KeyWindow()
        : window([](WindowFixture& w) {
              w.writeSource("a.map", qtBytes(blankMap(19)));
              w.writeSource("b.map", qtBytes(blankMap(19)));
          }) {
        window.enqueue({window.source("a.map"), window.source("b.map")});
        window.control<QListWidget>("ListBox1")->item(1)->setSelected(true);
        auto* files = window.control<QListWidget>("FileListBox1");
        files->setCurrentRow(0);
        window.control<QPlainTextEdit>("Memo3")->setPlainText(kEarlierLog);
        // Focus moves, and with it the default button, in the active window.
        window.form->activateWindow();
        active = QTest::qWaitForWindowActive(window.form.get());
    }
    QWidget* focused() const { return window.form->focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    WindowFixture window;
    bool active = false;
};

}  // namespace

void WindowKeysTest::keyOnAControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QStringList>("queue");  // file names after the keys
    QTest::addColumn<QString>("logAfter");   // last line of the log, or a part of it
    QTest::addColumn<QString>("focusAfter");

    const QKeySequence enter(Qt::Key_Return);
    QTest::newRow("Enter on Add adds the source file")
        << "Button1" << enter << QStringList{"a.map", "b.map", "a.map"} << kEarlierLog << "Button1";
    QTest::newRow("Enter on Add All adds every source file")
        << "Button3" << enter << QStringList{"a.map", "b.map", "a.map", "b.map"} << kEarlierLog << "Button3";
    QTest::newRow("Enter on Remove removes the selected entry")
        << "Button4" << enter << QStringList{"a.map"} << kEarlierLog << "Button4";
    QTest::newRow("Enter on Remove All empties queue and log")
        << "Button6" << enter << QStringList{} << QString() << "Button6";
    QTest::newRow("Enter on Cancel outside a run changes nothing")
        << "Button5" << enter << QStringList{"a.map", "b.map"} << kEarlierLog << "Button5";
    QTest::newRow("Enter on Convert runs, the focus comes back")
        << "Button2" << enter << QStringList{"a.map", "b.map"} << kDone << "Button2";
    QTest::newRow("Enter in the queue presses Convert")
        << "ListBox1" << enter << QStringList{"a.map", "b.map"} << kDone << "ListBox1";
    QTest::newRow("Enter on a source file adds it")
        << "FileListBox1" << enter << QStringList{"a.map", "b.map", "a.map"} << kEarlierLog << "FileListBox1";
    QTest::newRow("Delete in the queue removes the selected entry")
        << "ListBox1" << QKeySequence(Qt::Key_Delete) << QStringList{"a.map"} << kEarlierLog << "ListBox1";
    QTest::newRow("Ctrl+A then Delete in the queue empties it")
        << "ListBox1" << QKeySequence(QStringLiteral("Ctrl+A, Del")) << QStringList{} << kEarlierLog
        << "ListBox1";
    QTest::newRow("Tab leaves the log untouched")
        << "Memo3" << QKeySequence(Qt::Key_Tab) << QStringList{"a.map", "b.map"} << kEarlierLog << "ListBox1";
    QTest::newRow("Shift+Tab leaves the log backwards")
        << "Memo3" << QKeySequence(QStringLiteral("Shift+Tab")) << QStringList{"a.map", "b.map"}
        << kEarlierLog << "Button2";
    QTest::newRow("Escape in the log changes nothing")
        << "Memo3" << QKeySequence(Qt::Key_Escape) << QStringList{"a.map", "b.map"} << kEarlierLog << "Memo3";
    QTest::newRow("Escape on Remove changes nothing")
        << "Button4" << QKeySequence(Qt::Key_Escape) << QStringList{"a.map", "b.map"} << kEarlierLog
        << "Button4";
    QTest::newRow("Enter in the destination files presses Convert")
        << "FileListBox2" << enter << QStringList{"a.map", "b.map"} << kDone << "FileListBox2";
    QTest::newRow("Enter on a drive selector presses Convert")
        << "DriveComboBox2" << enter << QStringList{"a.map", "b.map"} << kDone << "DriveComboBox2";
}

void WindowKeysTest::keyOnAControl() {
    QFETCH(QString, control);
    QFETCH(QKeySequence, keys);
    QFETCH(QStringList, queue);
    QFETCH(QString, logAfter);
    QFETCH(QString, focusAfter);

    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    auto* target = window.control<QWidget>(qPrintable(control));
    target->setFocus();
    QTest::keySequence(target, keys);
    if (window.form->runGoing())
        QVERIFY(window.waitForRunEnd());

    QStringList names;
    for (const QString& entry : window.queue())
        names << entry.section(QLatin1Char('/'), -1);
    QCOMPARE(names, queue);
    const QStringList log = window.logLines();
    if (logAfter == kDone)
        QVERIFY2(!log.isEmpty() && log.last().contains(kDone), qPrintable(log.join('|')));
    else if (logAfter.isEmpty())
        QCOMPARE(log, QStringList());
    else
        QCOMPARE(log, QStringList{logAfter});
    QCOMPARE(keyWindow.focusedName(), focusAfter);
}

void WindowKeysTest::tabWalksTheTableOrder() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    const QStringList order{"DriveComboBox1",    "DirectoryListBox1",
                            "FileListBox1",      "Button1",
                            "Button2",           "Memo3",
                            "ListBox1",          "Button4",
                            "Button5",           "Button6",
                            "DirectoryListBox2", "DriveComboBox2",
                            "FileListBox2",      "Button3"};
    // The default button is the focused one, or else "Convert".
    const auto defaultButton = [&] {
        for (QPushButton* button : window.form->findChildren<QPushButton*>())
            if (button->isDefault())
                return button->objectName();
        return QString();
    };

    window.control<QWidget>("DriveComboBox1")->setFocus();
    QStringList forward{keyWindow.focusedName()};
    QStringList defaults{defaultButton()};
    for (int step = 0; step < order.size(); ++step) {
        QTest::keyClick(keyWindow.focused(), Qt::Key_Tab);
        forward << keyWindow.focusedName();
        defaults << defaultButton();
    }
    QCOMPARE(forward, order + QStringList{order.first()});
    for (int i = 0; i < forward.size(); ++i)
        QCOMPARE(defaults[i], forward[i].startsWith("Button") ? forward[i] : QStringLiteral("Button2"));

    QStringList backward{keyWindow.focusedName()};
    for (int step = 0; step < order.size(); ++step) {
        QTest::keyClick(keyWindow.focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << keyWindow.focusedName();
    }
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backward, QStringList{order.first()} + reversed);
    QCOMPARE(window.logLines(), QStringList{kEarlierLog});
}

void WindowKeysTest::keysDuringARun() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    GatedFileSystem& gate = window.useGate();
    gate.holdAtOpen(window.source("b.map"));
    QSignalSpy held(&gate, &GatedFileSystem::held);
    auto* queue = window.control<QListWidget>("ListBox1");
    queue->setFocus();

    QTest::keyClick(queue, Qt::Key_Return);
    QVERIFY(held.wait(30000));
    // The focus waits on "Cancel operation"; typing reaches neither the log
    // nor the queue, and no key of the queue or the file list acts.
    QCOMPARE(keyWindow.focusedName(), QStringLiteral("Button5"));
    QTest::keyClicks(keyWindow.focused(), "XYZ");
    for (QWidget* target : {static_cast<QWidget*>(queue), window.control<QWidget>("FileListBox1")}) {
        QTest::keySequence(target, QKeySequence(QStringLiteral("Ctrl+A, Del")));
        QTest::keyClick(target, Qt::Key_Return);
    }
    QCOMPARE(window.queue().size(), 2);
    QCOMPARE(queue->selectedItems().size(), 1);
    gate.release();
    QVERIFY(window.waitForRunEnd());

    QCOMPARE(keyWindow.focusedName(), QStringLiteral("ListBox1"));
    const QStringList log = window.logLines();
    QVERIFY(!log.join('\n').contains("XYZ"));
    QCOMPARE(log.count(QStringLiteral("File opened to conversion: \"b.map\"")), 1);  // one run
    QVERIFY(log.last().contains(kDone));
}

void WindowKeysTest::enterOpensADirectoryAndCtrlASelectsTheLog() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    auto* tree = window.control<qx::qt::DirectoryListBox>("DirectoryListBox2");
    tree->setFocus();
    // The entry above the current one: the folder that holds "src".
    tree->setCurrentItem(tree->currentItem()->parent());
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(QDir(tree->directory()), QDir(window.folder.path()));
    QVERIFY(!window.form->runGoing());
    QCOMPARE(keyWindow.focusedName(), QStringLiteral("DirectoryListBox2"));

    auto* log = window.control<QPlainTextEdit>("Memo3");
    log->setFocus();
    QTest::keySequence(log, QKeySequence::SelectAll);
    QCOMPARE(log->textCursor().selectedText(), kEarlierLog);
    QCOMPARE(log->toPlainText(), kEarlierLog);
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
