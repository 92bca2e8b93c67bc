#include "ui/qt/log_appender.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextCursor>

#include "ui/form/shown_name.h"

namespace qx::qt {

LogAppender::LogAppender(QPlainTextEdit& log) : QObject(&log), log_(log), viewport_(log.viewport()) {
    viewport_->installEventFilter(this);
}

void LogAppender::append(const form::LogLines& lines) {
    if (lines.empty())
        return;
    // The slice as one text, made from one string: a line break ends each
    // group's block, line separators part the lines within a group.
    static constexpr char kSeparator[] = "\u2028";
    std::string joined;
    joined.reserve(lines.textSize() + lines.size() * sizeof kSeparator + 1);
    // The first line goes into the empty log's only block; each further
    // group, an empty line too, starts a block of its own.
    if (hasLines_)
        joined += '\n';
    std::vector<int> groupLines;
    groupLines.reserve(lines.size() / kLinesPerBlock + 1);
    for (const std::string_view line : lines) {
        if (groupLines.empty() || groupLines.back() == kLinesPerBlock) {
            if (!groupLines.empty())
                joined += '\n';
            groupLines.push_back(0);
        } else {
            joined += kSeparator;
        }
        form::appendShownName(joined, line);
        ++groupLines.back();
    }

    QTextDocument& document = *log_.document();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position() + (hasLines_ ? 1 : 0);
    // One insertion for the whole slice, so that the document and its layout
    // hear of it once. The run's lines are no undo step: the log of a long
    // run would be kept twice. The user's own edits are, until the next lines.
    document.setUndoRedoEnabled(false);
    cursor.insertText(QString::fromUtf8(joined));
    document.setUndoRedoEnabled(true);
    hasLines_ = true;
    // The layout, hearing of the insertion, counted each new block as one
    // line; until it lays a block out, it counts as the lines it was given.
    QTextBlock block = document.findBlock(start);
    for (const int count : groupLines) {
        if (!block.isValid())
            break;
        if (!block.layout() || block.layout()->lineCount() == 0)
            block.setLineCount(count);
        block = block.next();
    }
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

bool LogAppender::eventFilter(QObject* watched, QEvent* event) {
    // The viewport, kept from the start: while the log is taken down its
    // viewport still has events to send, and the log is no longer one.
    if (watched == viewport_) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                doubleClickAt_ = mouse->position().toPoint();
                doubleClickMs_ = QDateTime::currentMSecsSinceEpoch();
            }
        } else if (event->type() == QEvent::MouseButtonPress && doubleClickMs_ >= 0) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool third =
                mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier &&
                QDateTime::currentMSecsSinceEpoch() - doubleClickMs_ < QApplication::doubleClickInterval() &&
                (mouse->position().toPoint() - doubleClickAt_).manhattanLength() <
                    QApplication::startDragDistance();
            doubleClickMs_ = -1;
            if (third) {
                selectLineAt(mouse->position().toPoint());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void LogAppender::selectLineAt(const QPoint& point) {
    QTextCursor cursor = log_.cursorForPosition(point);
    const QTextBlock block = cursor.block();
    const QString text = block.text();
    const qsizetype at = cursor.position() - block.position();
    const qsizetype start = at == 0 ? 0 : text.lastIndexOf(QChar::LineSeparator, at - 1) + 1;
    qsizetype end = text.indexOf(QChar::LineSeparator, at);
    if (end < 0)
        end = text.size();
    // As a triple click selects a paragraph: the line and the break after it.
    cursor.setPosition(block.position() + static_cast<int>(start));
    cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    log_.setTextCursor(cursor);
}

}  // namespace qx::qt
