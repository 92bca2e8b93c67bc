// The keyboard in the main window: Enter, Delete, Ctrl+A and Tab on each
// control, the tab order, the default button's cue, the focus during and
// after a run, held keys, the menu bar's keys and the log's undo.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// Every slot builds its own KeyWindow, so no queue, selection, focus or log carries over from one
// test to the next.
class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keyOnAControl_data();
    void keyOnAControl();
    void tabWalksTheTableOrder();
    void keysDuringARun();
    void enterOpensADirectoryAndCtrlASelectsTheLog();
    void aHeldKeyActsOnce_data();
    void aHeldKeyActsOnce();
    void theMenuBarOpensFromEveryControl_data();
    void theMenuBarOpensFromEveryControl();
    void altLettersAreNeverTypedAndAltF4Closes();
    void ctrlZUndoesTheUsersEditOfTheLog();
};

namespace {

// The log's only line before any key. A test compares against it to show that a key left the log
// alone.
const QString kEarlierLog = QStringLiteral("an earlier line");
// Matched as part of a line with contains, not as the whole line: a finished run's last line holds
// it.
const QString kDone = QStringLiteral("   DONE   ");

// A window with a.map and b.map in the source, both queued, b selected in
// the queue and a in the source files; the log holds one line.
struct KeyWindow {
    // Both source files are blank maps of the same size. The queue holds their full paths, which
    // the tests cut to the last part before comparing.
    KeyWindow()
        : window([](WindowFixture& w) {
              w.writeSource("a.map", qtBytes(blankMap(19)));
              w.writeSource("b.map", qtBytes(blankMap(19)));
          }) {
        window.enqueue({window.source("a.map"), window.source("b.map")});
        // Row 1 is b.map, so Remove or Delete in the queue should leave only a.map.
        window.control<QListWidget>("ListBox1")->item(1)->setSelected(true);
        auto* files = window.control<QListWidget>("FileListBox1");
        // Row 0 of the source files is the file that Add and Enter on a source file append, and
        // the rows below expect it to be a.map.
        files->setCurrentRow(0);
        window.control<QPlainTextEdit>("Memo3")->setPlainText(kEarlierLog);
        // Focus moves, and with it the default button, in the active window.
        window.form->activateWindow();
        // Every test checks `active` before sending keys, because focus and the default button
        // move only in the active window.
        active = QTest::qWaitForWindowActive(window.form.get());
    }
    QWidget* focused() const { return window.form->focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    WindowFixture window;
    bool active = false;
};

// A key as the system's keyboard gives it to the window: through the
// window's own event loop, the shortcuts first, to the focused control;
// held, it repeats (auto-repeat) before it is let go.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString(), int repeats = 0) {
    // Events go to the QWindow rather than to a widget, so the application dispatches them as it
    // does real input, shortcuts first.
    QWindow* handle = window->windowHandle();
    // The first press is not marked as auto-repeat, and each later press is (last argument true).
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text, false);
    for (int i = 0; i < repeats; ++i) {
        // Each repeat waits until the events before it are handled, so whatever the first press
        // started has already acted when the repeats arrive.
        QCoreApplication::processEvents();
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text, true);
    }
    QCoreApplication::processEvents();
    // One release ends the whole hold, after all the repeats.
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, modifiers, text, false);
    QCoreApplication::processEvents();
}

// The menu that popped up, if any, closed again.
QString closePopUpMenu() {
    // Only a QMenu counts: no popup, or a popup of another kind, gives an empty title.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    const QString title = menu->title();
    // Closed so that no open popup remains for the next check or the window's end.
    menu->close();
    return title;
}

}  // namespace

// Each row gives the control that has the focus, the keys, the queue's file names afterwards, the
// log expected, and where the focus ends.
void WindowKeysTest::keyOnAControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QStringList>("queue");  // file names after the keys
    QTest::addColumn<QString>("logAfter");   // last line of the log, or a part of it
    QTest::addColumn<QString>("focusAfter");

    const QKeySequence enter(Qt::Key_Return);
    // Appends the selected source file, a.map, after the two queued entries.
    QTest::newRow("Enter on Add adds the source file")
        << "Button1" << enter << QStringList{"a.map", "b.map", "a.map"} << kEarlierLog << "Button1";
    QTest::newRow("Enter on Add All adds every source file")
        << "Button3" << enter << QStringList{"a.map", "b.map", "a.map", "b.map"} << kEarlierLog << "Button3";
    QTest::newRow("Enter on Remove removes the selected entry")
        << "Button4" << enter << QStringList{"a.map"} << kEarlierLog << "Button4";
    // An empty logAfter means the log must have no lines at all, since Remove All empties the log
    // as well.
    QTest::newRow("Enter on Remove All empties queue and log")
        << "Button6" << enter << QStringList{} << QString() << "Button6";
    QTest::newRow("Enter on Cancel outside a run changes nothing")
        << "Button5" << enter << QStringList{"a.map", "b.map"} << kEarlierLog << "Button5";
    // kDone marks the rows where a run happens. After it ends, the focus must be back on the
    // control the key was sent to.
    QTest::newRow("Enter on Convert runs, the focus comes back")
        << "Button2" << enter << QStringList{"a.map", "b.map"} << kDone << "Button2";
    QTest::newRow("Enter in the queue presses Convert")
        << "ListBox1" << enter << QStringList{"a.map", "b.map"} << kDone << "ListBox1";
    QTest::newRow("Enter on a source file adds it")
        << "FileListBox1" << enter << QStringList{"a.map", "b.map", "a.map"} << kEarlierLog << "FileListBox1";
    QTest::newRow("Delete in the queue removes the selected entry")
        << "ListBox1" << QKeySequence(Qt::Key_Delete) << QStringList{"a.map"} << kEarlierLog << "ListBox1";
    // Two chords in turn: Ctrl+A selects every entry, then Delete removes them all.
    QTest::newRow("Ctrl+A then Delete in the queue empties it")
        << "ListBox1" << QKeySequence(QStringLiteral("Ctrl+A, Del")) << QStringList{} << kEarlierLog
        << "ListBox1";
    // Tab leaves the log for ListBox1, its next control in the tab order, instead of typing a tab
    // into the text.
    QTest::newRow("Tab leaves the log untouched")
        << "Memo3" << QKeySequence(Qt::Key_Tab) << QStringList{"a.map", "b.map"} << kEarlierLog << "ListBox1";
    // Backwards from the log, the focus reaches Button2, the control before it in the tab order.
    QTest::newRow("Shift+Tab leaves the log backwards")
        << "Memo3" << QKeySequence(QStringLiteral("Shift+Tab")) << QStringList{"a.map", "b.map"}
        << kEarlierLog << "Button2";
    QTest::newRow("Escape in the log changes nothing")
        << "Memo3" << QKeySequence(Qt::Key_Escape) << QStringList{"a.map", "b.map"} << kEarlierLog << "Memo3";
    QTest::newRow("Escape on Remove changes nothing")
        << "Button4" << QKeySequence(Qt::Key_Escape) << QStringList{"a.map", "b.map"} << kEarlierLog
        << "Button4";
    // Enter here converts the queue rather than opening a file.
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
    // The control is looked up by its object name, so a name missing from the form gives a null
    // pointer.
    auto* target = window.control<QWidget>(qPrintable(control));
    target->setFocus();
    // Unlike pressKey, keySequence sends the chords straight to the widget.
    QTest::keySequence(target, keys);
    // A run started by the keys is waited for before the queue and log are read. Rows without a
    // run skip the wait.
    if (window.form->runGoing())
        QVERIFY(window.waitForRunEnd());

    QStringList names;
    // section(-1) keeps what follows the last '/', so "/…/src/a.map" compares as "a.map".
    for (const QString& entry : window.queue())
        names << entry.section(QLatin1Char('/'), -1);
    QCOMPARE(names, queue);
    const QStringList log = window.logLines();
    // There are three cases: a run ended with a line holding kDone, the log was emptied, or the
    // log still holds exactly the earlier line.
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
    // The full cycle of fourteen controls. One Tab after Button3 the focus wraps back to
    // DriveComboBox1.
    const QStringList order{"DriveComboBox1",    "DirectoryListBox1",
                            "FileListBox1",      "Button1",
                            "Button2",           "Memo3",
                            "ListBox1",          "Button4",
                            "Button5",           "Button6",
                            "DirectoryListBox2", "DriveComboBox2",
                            "FileListBox2",      "Button3"};
    // The default button is the focused one, or else "Convert".
    const auto defaultButton = [&] {
        // Gives the first button that reports itself as default, or an empty name if none does.
        for (QPushButton* button : window.form->findChildren<QPushButton*>())
            if (button->isDefault())
                return button->objectName();
        return QString();
    };

    window.control<QWidget>("DriveComboBox1")->setFocus();
    // Both lists start with the first control, so after the loop each has 15 entries: the start
    // and one per Tab.
    QStringList forward{keyWindow.focusedName()};
    QStringList defaults{defaultButton()};
    for (int step = 0; step < order.size(); ++step) {
        QTest::keyClick(keyWindow.focused(), Qt::Key_Tab);
        forward << keyWindow.focusedName();
        defaults << defaultButton();
    }
    // The order plus its first name again: fourteen Tabs bring the focus back to where it started.
    QCOMPARE(forward, order + QStringList{order.first()});
    for (int i = 0; i < forward.size(); ++i)
        QCOMPARE(defaults[i], forward[i].startsWith("Button") ? forward[i] : QStringLiteral("Button2"));

    // This walk starts from DriveComboBox1, where the forward walk ended.
    QStringList backward{keyWindow.focusedName()};
    for (int step = 0; step < order.size(); ++step) {
        // Shift+Tab arrives as Key_Backtab with Shift held, which is the key the focus chain
        // answers to.
        QTest::keyClick(keyWindow.focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << keyWindow.focusedName();
    }
    QStringList reversed(order.rbegin(), order.rend());
    // Going backwards, the first step from DriveComboBox1 reaches Button3, the last entry of the
    // order.
    QCOMPARE(backward, QStringList{order.first()} + reversed);
    // None of the 28 Tab presses wrote into the log.
    QCOMPARE(window.logLines(), QStringList{kEarlierLog});
}

void WindowKeysTest::keysDuringARun() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    // From here on, the run's file access goes through the gate instead of the system's file
    // system.
    GatedFileSystem& gate = window.useGate();
    // The run stops when it comes to open b.map, so it is still going while the keys below arrive.
    // The held signal marks that moment.
    gate.holdAtOpen(window.source("b.map"));
    QSignalSpy held(&gate, &GatedFileSystem::held);
    auto* queue = window.control<QListWidget>("ListBox1");
    queue->setFocus();

    QTest::keyClick(queue, Qt::Key_Return);
    // Waits up to 30 seconds for the run to reach b.map.
    QVERIFY(held.wait(30000));
    // The focus waits on "Cancel operation"; typing reaches neither the log
    // nor the queue, and no key of the queue or the file list acts.
    QCOMPARE(keyWindow.focusedName(), QStringLiteral("Button5"));
    // Typed at Button5, which holds the focus while the run is going.
    QTest::keyClicks(keyWindow.focused(), "XYZ");
    // The same keys go to both lists. Each would change the queue or start a run if it acted.
    for (QWidget* target : {static_cast<QWidget*>(queue), window.control<QWidget>("FileListBox1")}) {
        QTest::keySequence(target, QKeySequence(QStringLiteral("Ctrl+A, Del")));
        QTest::keyClick(target, Qt::Key_Return);
    }
    // Both entries, and the one selected row, survive the keys sent during the run.
    QCOMPARE(window.queue().size(), 2);
    QCOMPARE(queue->selectedItems().size(), 1);
    // Lets the held open go on, so the run can finish.
    gate.release();
    QVERIFY(window.waitForRunEnd());

    // The focus returns to the queue, where Enter started the run.
    QCOMPARE(keyWindow.focusedName(), QStringLiteral("ListBox1"));
    const QStringList log = window.logLines();
    QVERIFY(!log.join('\n').contains("XYZ"));
    // b.map was opened exactly once, so no key sent during the run started a second run.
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
    // Enter on a folder of the tree opens it there and starts no run, unlike Enter on the
    // destination files or the drive selector.
    QTest::keyClick(tree, Qt::Key_Return);
    // Compared as QDir values rather than as strings, so differences in how the two paths are
    // spelled do not matter.
    QCOMPARE(QDir(tree->directory()), QDir(window.folder.path()));
    QVERIFY(!window.form->runGoing());
    QCOMPARE(keyWindow.focusedName(), QStringLiteral("DirectoryListBox2"));

    auto* log = window.control<QPlainTextEdit>("Memo3");
    log->setFocus();
    // SelectAll selects the whole text and leaves it unchanged.
    QTest::keySequence(log, QKeySequence::SelectAll);
    QCOMPARE(log->textCursor().selectedText(), kEarlierLog);
    QCOMPARE(log->toPlainText(), kEarlierLog);
}

// runs is the number of runFinished signals expected: 1 for a key that converts, 0 for all others.
void WindowKeysTest::aHeldKeyActsOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("queue");  // file names after the key
    QTest::addColumn<int>("runs");

    // Held for as long as a run takes, and longer: the repeats must not
    // cancel it, start a second one or press a button again.
    QTest::newRow("Enter held in the queue converts once")
        << "ListBox1" << int(Qt::Key_Return) << QStringList{"a.map", "b.map"} << 1;
    QTest::newRow("Enter held on Convert converts once")
        << "Button2" << int(Qt::Key_Return) << QStringList{"a.map", "b.map"} << 1;
    // A held Add must append a.map once, not once per repeat.
    QTest::newRow("Enter held on Add adds once")
        << "Button1" << int(Qt::Key_Return) << QStringList{"a.map", "b.map", "a.map"} << 0;
    QTest::newRow("Enter held on a source file adds it once")
        << "FileListBox1" << int(Qt::Key_Return) << QStringList{"a.map", "b.map", "a.map"} << 0;
    // The repeats must not go on to remove a.map after b.map is gone.
    QTest::newRow("Delete held in the queue removes the selected entry only")
        << "ListBox1" << int(Qt::Key_Delete) << QStringList{"a.map"} << 0;
    // Space is the other key that presses a focused button, so its hold is checked the same way.
    QTest::newRow("Space held on Add adds once")
        << "Button1" << int(Qt::Key_Space) << QStringList{"a.map", "b.map", "a.map"} << 0;
}

void WindowKeysTest::aHeldKeyActsOnce() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QStringList, queue);
    QFETCH(int, runs);

    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    // This spy exists before the key is pressed and is never cleared, so a second run would show
    // as a count of 2.
    QSignalSpy ended(window.form.get(), &TForm1::runFinished);
    window.control<QWidget>(qPrintable(control))->setFocus();
    // Enter and Space carry the text the keyboard gives with them. Delete carries none.
    const QString text = key == Qt::Key_Return  ? QStringLiteral("\r")
                         : key == Qt::Key_Space ? QStringLiteral(" ")
                                                : QString();
    // One press, then 30 auto-repeats, then the release.
    pressKey(window.form.get(), static_cast<Qt::Key>(key), Qt::NoModifier, text, 30);
    if (window.form->runGoing())
        QVERIFY(window.waitForRunEnd());
    QTest::qWait(50);  // a second run would have started by now

    QStringList names;
    for (const QString& entry : window.queue())
        names << entry.section(QLatin1Char('/'), -1);
    QCOMPARE(names, queue);
    // The number of run ends must equal the number of runs expected for the row.
    QCOMPARE(ended.count(), runs);
    if (runs > 0) {
        const QStringList log = window.logLines();
        // The log of the one run opened b.map once and ended with the done line.
        QCOMPARE(log.count(QStringLiteral("File opened to conversion: \"b.map\"")), 1);
        QVERIFY2(log.last().contains(kDone), qPrintable(log.join('|')));
    }
}

// Each control gets an F10 row and an Alt+H row. Alt+F is tried in the log alone.
void WindowKeysTest::theMenuBarOpensFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu");

    const QStringList controls{"DriveComboBox1", "DirectoryListBox1", "FileListBox1", "Button1", "Memo3",
                               "ListBox1",       "DriveComboBox2",    "FileListBox2", "Button5"};
    for (const QString& control : controls) {
        // addRow formats the row name with %s, giving names such as "F10 on Memo3".
        QTest::addRow("F10 on %s", qPrintable(control)) << control << int(Qt::Key_F10) << 0 << "&File";
        QTest::addRow("Alt+H on %s", qPrintable(control))
            << control << int(Qt::Key_H) << int(Qt::AltModifier) << "&Help";
    }
    QTest::newRow("Alt+F in the log") << "Memo3" << int(Qt::Key_F) << int(Qt::AltModifier) << "&File";
}

void WindowKeysTest::theMenuBarOpensFromEveryControl() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);

    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    window.control<QWidget>(qPrintable(control))->setFocus();
    // With Alt held, the text is the key's letter in lower case: Alt+H gives "h". F10 sends no
    // text.
    const QString text = modifiers ? QKeySequence(key).toString().toLower() : QString();
    pressKey(window.form.get(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), text);
    // Polls until a popup is open, since the menu may open only after later events are handled.
    QTRY_VERIFY(QApplication::activePopupWidget());
    // The menu is named by its title, mnemonic included, for example "&File".
    QCOMPARE(closePopUpMenu(), menu);
    // Opening the menu typed nothing into the log.
    QCOMPARE(window.logLines(), QStringList{kEarlierLog});
}

void WindowKeysTest::altLettersAreNeverTypedAndAltF4Closes() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    auto* log = window.control<QPlainTextEdit>("Memo3");
    log->setFocus();
    // The cursor is put at the end, where any typed letter would land.
    log->moveCursor(QTextCursor::End);
    // No menu has Q or 7 as its mnemonic: the keys do nothing.
    pressKey(window.form.get(), Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    pressKey(window.form.get(), Qt::Key_7, Qt::AltModifier, QStringLiteral("7"));
    // No menu opened, and neither "q" nor "7" reached the log's text.
    QCOMPARE(closePopUpMenu(), QString());
    QCOMPARE(log->toPlainText(), kEarlierLog);
    // The menus' own letters, and Exit's.
    QCOMPARE(window.form->findChild<QMenu*>("File1")->title(), QStringLiteral("&File"));
    QCOMPARE(window.form->findChild<QAction*>("Exit1")->text(), QStringLiteral("E&xit"));
    QCOMPARE(window.form->findChild<QMenu*>("Help1")->title(), QStringLiteral("&Help"));
    QCOMPARE(window.form->findChild<QAction*>("About2")->text(), QStringLiteral("&About.."));

    // From a drive selector, where the focus starts.
    window.control<QWidget>("DriveComboBox1")->setFocus();
    // Sent through the window, as the system's keyboard would send it. The check waits until the
    // window is hidden.
    pressKey(window.form.get(), Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY(!window.form->isVisible());
}

void WindowKeysTest::ctrlZUndoesTheUsersEditOfTheLog() {
    KeyWindow keyWindow;
    QVERIFY(keyWindow.active);
    WindowFixture& window = keyWindow.window;
    // A run's lines, then the user's edit that wipes them.
    QVERIFY(window.convertAndWait());
    const QStringList runLog = window.logLines();
    // More than two lines, so the restore below is checked against more than one line.
    QVERIFY(runLog.size() > 2);
    auto* log = window.control<QPlainTextEdit>("Memo3");
    log->setFocus();
    // Ctrl+A selects the whole log, and the "x" typed next replaces all of it.
    pressKey(window.form.get(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    pressKey(window.form.get(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCOMPARE(log->toPlainText(), QStringLiteral("x"));
    // Ctrl+Z undoes that replacement and brings back exactly the lines the run wrote.
    pressKey(window.form.get(), Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    QCOMPARE(window.logLines(), runLog);
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
