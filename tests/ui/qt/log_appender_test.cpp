// The log's lines as the appender puts them in, several to a block: the log
// must read, copy, scroll and select as a log of one block a line would.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <string>
#include <vector>

#include "ui/qt/log_appender.h"

using qx::qt::LogAppender;

class LogAppenderTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndCopiesAsItsLines_data();
    void readsAndCopiesAsItsLines();
    void scrollsAsALogOfABlockALine();
    void tripleClickSelectsOneLine_data();
    void tripleClickSelectsOneLine();
};

namespace {

// How many log lines the appender puts into one text block; the rows are chosen around its
// multiples.
constexpr int kGroup = LogAppender::kLinesPerBlock;

// A log set up as the window's is.
struct Log {
    // `edit` is declared before `appender`, so it is constructed first and already exists when the
    // appender is given it. Clearing and then restarting puts the appender back at the log's first
    // line.
    Log() : appender(edit) {
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Both bars are always on, so the viewport's width does not change when a bar appears and
        // rewrap the lines mid-test.
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.resize(400, 300);
        edit.clear();
        appender.restart();
    }
    QPlainTextEdit edit;
    LogAppender appender;
};

qx::form::LogLines asLog(const std::vector<std::string>& lines) {
    qx::form::LogLines log;
    for (const std::string& line : lines)
        log.push_back(line);
    return log;
}

std::vector<std::string> numberedLines(int first, int count) {
    std::vector<std::string> lines;
    for (int i = first; i < first + count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// Joins every line of every slice with '\n' and leaves no trailing break. That is the text a log
// of one block per line would hold.
QString joined(const std::vector<std::vector<std::string>>& slices) {
    QStringList lines;
    for (const auto& slice : slices)
        for (const std::string& line : slice)
            lines << QString::fromStdString(line);
    return lines.join(u'\n');
}

}  // namespace

void LogAppenderTest::readsAndCopiesAsItsLines_data() {
    using Slices = std::vector<std::vector<std::string>>;
    QTest::addColumn<Slices>("slices");
    QTest::newRow("one line") << Slices{{"only"}};
    QTest::newRow("a group less one") << Slices{numberedLines(0, kGroup - 1)};
    QTest::newRow("a group") << Slices{numberedLines(0, kGroup)};
    QTest::newRow("a group and one") << Slices{numberedLines(0, kGroup + 1)};
    // Empty lines at the start and end of a block must survive the grouping, as must a slice that
    // is a single empty line.
    QTest::newRow("empty lines, also at a group's ends")
        << Slices{{"", "a", "", ""}, {"b", "", "", "", "", "", "", "", "", "c", ""}, {""}};
    QTest::newRow("many slices of odd sizes") << Slices{numberedLines(0, 3), numberedLines(3, 2 * kGroup + 5),
                                                        numberedLines(100, 1), numberedLines(200, 9)};
}

void LogAppenderTest::readsAndCopiesAsItsLines() {
    using Slices = std::vector<std::vector<std::string>>;
    QFETCH(Slices, slices);
    Log log;
    for (const auto& slice : slices)
        log.appender.append(asLog(slice));
    const QString expected = joined(slices);
    // The separators the appender places inside a block must read, and copy to the clipboard, as
    // plain newlines.
    QCOMPARE(log.edit.toPlainText(), expected);

    log.edit.selectAll();
    log.edit.copy();
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // Emptied, the log starts again at its first line.
    log.edit.clear();
    log.appender.restart();
    // After a restart, the first appended line must not be preceded by a break.
    log.appender.append({"again"});
    QCOMPARE(log.edit.toPlainText(), QStringLiteral("again"));
}

void LogAppenderTest::scrollsAsALogOfABlockALine() {
    // Five hundred lines in slices of 37: the bar's range must be that of
    // the same text a block a line, before and after it is laid out.
    std::vector<std::vector<std::string>> slices;
    // Thirteen slices of 37 and a last one of 19, fourteen in all.
    for (int first = 0; first < 500; first += 37)
        slices.push_back(numberedLines(first, std::min(37, 500 - first)));
    Log grouped;
    QPlainTextEdit reference;
    reference.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reference.resize(grouped.edit.size());
    grouped.edit.show();
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grouped.edit));
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    for (const auto& slice : slices)
        grouped.appender.append(asLog(slice));
    reference.setPlainText(joined(slices));
    // Fewer blocks than lines shows that grouping took place; the limit still allows each slice to
    // start a block of its own.
    QVERIFY(grouped.edit.document()->blockCount() < 500 / kGroup + int(slices.size()) + 1);
    QCoreApplication::processEvents();

    QScrollBar* ours = grouped.edit.verticalScrollBar();
    QScrollBar* theirs = reference.verticalScrollBar();
    // lineCount counts laid-out lines, not blocks, so it must come to 500.
    QCOMPARE(grouped.edit.document()->lineCount(), 500);
    QCOMPARE(ours->maximum(), theirs->maximum());

    // Scrolled to the middle, the same line is at the top.
    ours->setValue(250);
    theirs->setValue(250);
    QCoreApplication::processEvents();
    const QString ourTop = grouped.edit.cursorForPosition(QPoint(4, 4)).block().text();
    const int at = grouped.edit.cursorForPosition(QPoint(4, 4)).positionInBlock();
    // Cuts the top block's text at the first separator after the click point and keeps what
    // follows the last separator before it, which is the one line drawn at the top.
    const QString ourTopLine =
        ourTop.mid(0, ourTop.indexOf(QChar::LineSeparator, at)).section(QChar::LineSeparator, -1);
    QCOMPARE(ourTopLine, reference.cursorForPosition(QPoint(4, 4)).block().text());
    QCOMPARE(ours->maximum(), theirs->maximum());
}

void LogAppenderTest::tripleClickSelectsOneLine_data() {
    QTest::addColumn<int>("line");
    QTest::newRow("first line of the log") << 0;
    QTest::newRow("within a group") << kGroup + 3;
    QTest::newRow("last line of a group") << 2 * kGroup - 1;
    QTest::newRow("first line of a group") << 2 * kGroup;
    QTest::newRow("last line of the log") << 3 * kGroup + 2;
}

void LogAppenderTest::tripleClickSelectsOneLine() {
    QFETCH(int, line);
    Log log;
    log.edit.resize(400, 600);
    log.edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log.edit));
    const std::vector<std::string> lines = numberedLines(0, 3 * kGroup + 3);
    log.appender.append(asLog(lines));
    QCoreApplication::processEvents();

    // The middle of the line's text, where it is drawn.
    QTextCursor at(log.edit.document());
    // Two characters into the line's text, so the click lands inside it and not on a line edge.
    at.setPosition(log.edit.document()->toPlainText().indexOf(QString::fromStdString(lines[size_t(line)])) +
                   2);
    const QPoint point = log.edit.cursorRect(at).center();
    QWidget* viewport = log.edit.viewport();
    // A double click followed by one more press and release at the same point makes a triple
    // click.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);

    QString selected = log.edit.textCursor().selectedText();
    // Both separator characters are turned into newlines, so the selection can be compared as
    // plain text.
    selected.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    // The line and the break after it, as a triple click takes a paragraph.
    const bool last = size_t(line) + 1 == lines.size();
    QCOMPARE(selected, QString::fromStdString(lines[size_t(line)]) + (last ? "" : "\n"));
}

QTEST_MAIN(LogAppenderTest)
#include "log_appender_test.moc"
