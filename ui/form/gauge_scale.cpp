#include "gauge_scale.h"

#include <algorithm>

namespace qx::ui {

GaugeReading readGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    // An empty range shows 0 %, as the classic gauge does.
    if (maximum <= minimum)
        return {0, 0};
    const std::int64_t clamped = std::clamp(position, minimum, maximum);
    // Long double keeps the ratio exact enough for offsets up to 2^63.
    const long double low = static_cast<long double>(minimum);
    const long double fraction = (static_cast<long double>(clamped) - low) /
                                 (static_cast<long double>(maximum) - low);
    // The percentage is read off the bar's own step, so that the two agree.
    const int step = static_cast<int>(fraction * kGaugeSteps);
    return {step, step * 100 / kGaugeSteps};
}

}  // namespace qx::ui
