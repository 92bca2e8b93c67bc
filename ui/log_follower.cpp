#include "log_follower.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace qx::ui {

LogFollower::LogFollower(QAbstractScrollArea& log) : QObject(&log), bar_(*log.verticalScrollBar()) {
    connect(&bar_, &QScrollBar::valueChanged, this, [this](int value) { following_.viewMoved(viewAt(value)); });
}

LogView LogFollower::viewAt(int value) const {
    // The bar counts lines: its range ends where the last page begins.
    return {value, bar_.pageStep(), static_cast<long long>(bar_.maximum()) + bar_.pageStep()};
}

void LogFollower::linesAppended() {
    bar_.setValue(static_cast<int>(following_.firstLineAfterAppend(viewAt(bar_.value()))));
}

}  // namespace qx::ui
