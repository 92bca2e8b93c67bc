#include "log_follower.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace qx::ui {

LogFollower::LogFollower(QAbstractScrollArea& log) : QObject(&log), bar_(*log.verticalScrollBar()) {
    connect(&bar_, &QScrollBar::valueChanged, this,
            [this](int value) { following_ = value >= bar_.maximum(); });
}

void LogFollower::linesAppended() {
    if (following_)
        bar_.setValue(bar_.maximum());
}

}  // namespace qx::ui
