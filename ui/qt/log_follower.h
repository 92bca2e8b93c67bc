#pragma once

#include <QObject>

#include "ui/form/log_following.h"

class QPlainTextEdit;
class QScrollBar;

namespace qx::qt {

// The Qt log's side of the logs' follow rule (LogFollowing): its view is the
// vertical scroll bar, whose every move the rule hears of, whether the user
// moved it with the wheel, the bar, End or Ctrl+End. The line count of long
// lines is known only once they are laid out, which is why the rule goes by
// where the view last stood.
class LogFollower : public QObject {
    Q_OBJECT
public:
    explicit LogFollower(QPlainTextEdit& log);

    // The log was emptied: its next lines are followed again.
    void restart() { following_.restart(); }
    // Lines were appended: shows the newest unless the user looks elsewhere.
    void linesAppended();

private:
    form::LogView viewAt(int value) const;
    // Where the view stands now, the last line counted as shown when it is
    // wholly in view.
    form::LogView currentView() const;

    QPlainTextEdit& log_;
    QScrollBar& bar_;
    form::LogFollowing following_;
};

}  // namespace qx::qt
