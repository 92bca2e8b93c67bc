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

LogAppender::LogAppender(QPlainTextEdit& log) : QObject(&log), log_(log) {
    log_.viewport()->installEventFilter(this);
}

void LogAppender::append(const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    // The slice as one text, made from one string, its lines parted by line
    // separators; each group's text is then a piece of it.
    static constexpr char kSeparator[] = "\u2028";
    struct Group {
        std::size_t end;  // in `joined`
        int lines;
    };
    std::string joined;
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size() + sizeof kSeparator;
    joined.reserve(bytes);
    std::vector<Group> groups;
    groups.reserve(lines.size() / kLinesPerBlock + 1);
    int inGroup = 0;
    for (const std::string& line : lines) {
        if (inGroup != 0)
            joined += kSeparator;
        joined += form::shownName(line);
        if (++inGroup == kLinesPerBlock) {
            groups.push_back({joined.size(), inGroup});
            inGroup = 0;
        }
    }
    if (inGroup != 0)
        groups.push_back({joined.size(), inGroup});

    QTextDocument& document = *log_.document();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // One edit for the whole slice, so that the document and its layout
    // hear of it once.
    std::vector<QTextBlock> blocks;
    blocks.reserve(groups.size());
    cursor.beginEditBlock();
    std::size_t begin = 0;
    for (const Group& group : groups) {
        if (hasLines_)
            cursor.insertBlock();
        hasLines_ = true;
        cursor.insertText(QString::fromUtf8(joined.data() + begin, static_cast<qsizetype>(group.end - begin)));
        blocks.push_back(cursor.block());
        begin = group.end;
    }
    cursor.endEditBlock();
    // The layout, hearing of the edit, counted each new block as one line;
    // until it lays a block out, the block counts as the lines it was given.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (!blocks[i].layout() || blocks[i].layout()->lineCount() == 0)
            blocks[i].setLineCount(groups[i].lines);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

bool LogAppender::eventFilter(QObject* watched, QEvent* event) {
    if (watched == log_.viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                doubleClickAt_ = mouse->position().toPoint();
                doubleClickMs_ = QDateTime::currentMSecsSinceEpoch();
            }
        } else if (event->type() == QEvent::MouseButtonPress && doubleClickMs_ >= 0) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool third = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier &&
                               QDateTime::currentMSecsSinceEpoch() - doubleClickMs_ <
                                   QApplication::doubleClickInterval() &&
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
