#include "ui/form/gauge_scale.h"

#include "base/percentage.h"

namespace qx::form {

GaugeReading readGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    // An empty range shows 0 %, as the classic gauge does. Both are rounded
    // down from the exact share, so the bar's step and the text agree.
    return {static_cast<int>(base::partsDone(minimum, maximum, position, kGaugeSteps)),
            base::percentDone(minimum, maximum, position)};
}

}  // namespace qx::form
