#pragma once

#include <cstdint>

namespace qx::form {

// A file gauge counts byte offsets that can pass the int range of a
// toolkit's progress bar (maps over 4 GiB), so the bar shows a fixed number
// of steps and the percentage is worked out from the offsets themselves.
struct GaugeReading {
    int step;     // 0 ... kGaugeSteps
    int percent;  // 0 ... 100
};

inline constexpr int kGaugeSteps = 10000;

GaugeReading readGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position);

}  // namespace qx::form
