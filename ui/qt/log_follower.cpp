#include "ui/qt/log_follower.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace qx::qt {

LogFollower::LogFollower(QPlainTextEdit& log) : QObject(&log), log_(log), bar_(*log.verticalScrollBar()) {
    connect(&bar_, &QScrollBar::valueChanged, this, [this] { following_.viewMoved(currentView()); });
    // The text cursor's moves scroll the view with the bar's signals held
    // back; the view tells of them as it scrolls.
    connect(&log_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int scrolled) {
        if (scrolled != 0)
            following_.viewMoved(currentView());
    });
}

form::LogView LogFollower::viewAt(int value) const {
    // The bar counts lines: its range ends where the last page begins.
    return {value, bar_.pageStep(), static_cast<long long>(bar_.maximum()) + bar_.pageStep()};
}

form::LogView LogFollower::currentView() const {
    form::LogView view = viewAt(bar_.value());
    // The text cursor's moves (End, Ctrl+End) show the last line at the
    // bottom edge, which can leave the bar a step short of its maximum.
    QTextCursor end(log_.document());
    end.movePosition(QTextCursor::End);
    if (log_.viewport()->rect().contains(log_.cursorRect(end)))
        view.shown = view.total - view.first;
    return view;
}

void LogFollower::linesAppended() {
    bar_.setValue(static_cast<int>(following_.firstLineAfterAppend(viewAt(bar_.value()))));
}

}  // namespace qx::qt
