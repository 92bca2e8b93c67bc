#pragma once

namespace qx::ui {

// Shows in the task bar and heads the error box.
inline constexpr const char* kApplicationTitle = "QX2 to QX1 map converter";

}  // namespace qx::ui
