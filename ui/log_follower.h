#pragma once

#include <QObject>

class QPlainTextEdit;
class QScrollBar;

namespace qx::ui {

// Keeps the newest line of a log in view as lines arrive, unless the user
// has scrolled away from the bottom: the view then stays where the user put
// it, until the user brings it back to the bottom by any means (the wheel,
// the scroll bar, End or Ctrl+End).
class LogFollower : public QObject {
    Q_OBJECT
public:
    explicit LogFollower(QPlainTextEdit& log);

    // The log was emptied: its next lines are followed again.
    void restart() { following_ = true; }
    // Lines were appended: shows the newest unless the user looks elsewhere.
    void linesAppended();

private:
    // Whether the last line is wholly in view.
    bool atBottom() const;

    QPlainTextEdit& log_;
    QScrollBar& bar_;
    // Whether the view was at the bottom when it last moved. Tracked as the
    // view moves, not judged as lines arrive: the line count of long lines
    // is known only once they are laid out, so the bottom can move away
    // from a view that stood on it.
    bool following_ = true;
};

}  // namespace qx::ui
