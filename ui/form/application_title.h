#pragma once

namespace qx::form {

// Shows in the task bar, heads the error box, and names the product in the
// About window.
inline constexpr const char* kApplicationTitle = "QX2 to QX1 map converter";

// The file whose version record the caption and the About window read.
inline constexpr const char* kExecutableFileName = "QX2QX1_map_converter.exe";

}  // namespace qx::form
