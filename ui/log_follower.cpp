#include "log_follower.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace qx::ui {

LogFollower::LogFollower(QPlainTextEdit& log)
    : QObject(&log), log_(log), bar_(*log.verticalScrollBar()) {
    connect(&bar_, &QScrollBar::valueChanged, this, [this] { following_ = atBottom(); });
    // The text cursor's moves scroll the view with the bar's signals held
    // back; the view tells of them as it scrolls.
    connect(&log_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int scrolled) {
        if (scrolled != 0)
            following_ = atBottom();
    });
}

bool LogFollower::atBottom() const {
    if (bar_.value() >= bar_.maximum())
        return true;
    // The text cursor's moves (End, Ctrl+End) show the last line at the
    // bottom edge, which can leave the bar a step short of its maximum.
    QTextCursor end(log_.document());
    end.movePosition(QTextCursor::End);
    return log_.viewport()->rect().contains(log_.cursorRect(end));
}

void LogFollower::linesAppended() {
    if (following_)
        bar_.setValue(bar_.maximum());
}

}  // namespace qx::ui
