#pragma once

#include <QObject>
#include <QPoint>

#include <string>
#include <vector>

#include "ui/form/log_lines.h"

class QPlainTextEdit;
class QWidget;

namespace qx::qt {

// Appends the run's lines to the window's log. A text document pays for
// each paragraph (block) far more than for its text: at one block a line,
// the log of a batch of small maps cost the window's thread more than the
// conversion cost the worker. So the lines go in groups, a block each, the
// lines of a group parted by line separators. Shown, selected, copied and
// read back as plain text, a group is its lines, one to a line; each block
// is told how many lines it holds, so that the scroll bar counts lines
// before they are laid out, as it did for a block a line; and a triple
// click selects the one line under the mouse, not its whole group.
class LogAppender : public QObject {
    Q_OBJECT
public:
    static constexpr int kLinesPerBlock = 8;

    explicit LogAppender(QPlainTextEdit& log);

    // The log was emptied: its first line goes into its only block.
    void restart() { hasLines_ = false; }
    // Appends `lines`, each shown as it is (no line break of its own), after
    // what the log holds, each starting a line of its own.
    void append(const form::LogLines& lines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The third press of a triple click at `point` (viewport coordinates).
    void selectLineAt(const QPoint& point);

    QPlainTextEdit& log_;
    QWidget* const viewport_;
    bool hasLines_ = true;  // the design text is a line
    // Where and when the last double click was, for the press that follows.
    QPoint doubleClickAt_;
    qint64 doubleClickMs_ = -1;
};

}  // namespace qx::qt
