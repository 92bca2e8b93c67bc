#pragma once

#include <QProgressBar>

#include "ui/form/gauge_scale.h"

namespace qx::qt {

// Changes a bar's value, drawn at the window's next repaint. QProgressBar
// would repaint itself there and then at each visible step, which during a
// run costs the window more than its log.
void setBarLater(QProgressBar& bar, int value);

// The file gauge: its bar and its percentage text are drawn from one
// reading, so that no repaint shows a bar of one moment with the text of
// another.
class Gauge : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    void showReading(const form::GaugeReading& reading);
    QString text() const override;

private:
    form::GaugeReading reading_{0, 0};
};

}  // namespace qx::qt
