#include "ui/qt/gauge.h"

namespace qx::qt {

void setBarLater(QProgressBar& bar, int value) {
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    bar.setUpdatesEnabled(true);  // schedules the one repaint
}

void Gauge::showReading(const form::GaugeReading& reading) {
    // The text is read at paint time; the repaint that setUpdatesEnabled()
    // schedules also draws a text that changed where the bar moved no pixel.
    reading_ = reading;
    setBarLater(*this, reading.step);
}

QString Gauge::text() const { return QString::number(reading_.percent) + QLatin1Char('%'); }

}  // namespace qx::qt
