#pragma once

#include <windows.h>

#include <cstdint>

namespace qx::win32 {

// The file gauge: a horizontal bar, green on white, with the percentage as
// its text (which WM_GETTEXT reads, as "37%"). A window class of its own,
// drawn by the program.
inline constexpr const wchar_t* kGaugeClass = L"QxGauge";

void registerGaugeClass(HINSTANCE instance);
// Its range and position, as offsets into the current file.
void setGauge(HWND gauge, std::int64_t minimum, std::int64_t maximum, std::int64_t position);

}  // namespace qx::win32
