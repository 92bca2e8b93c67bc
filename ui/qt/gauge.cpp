#include "ui/qt/gauge.h"

namespace qx::qt {

void Gauge::showReading(const form::GaugeReading& reading) {
    // The text is read at paint time, so it is in place before the bar
    // moves; setValue() may paint at once.
    reading_ = reading;
    setValue(reading.step);
    update();  // the text may change where the bar does not move a pixel
}

QString Gauge::text() const { return QString::number(reading_.percent) + QLatin1Char('%'); }

}  // namespace qx::qt
