#pragma once

#include <windows.h>

// What the windows' scales suites expect of a window on a screen's work area
// at the screen's DPI, whatever the screen's size.
namespace qx::testing {

// The work areas of the screens people have: the laptop's and the old
// monitor's, 1920 x 1080 less a task bar of 48 rows, and the large ones.
struct ScreenArea {
    const char* name;
    RECT work;
};
inline constexpr ScreenArea kScreenAreas[] = {
    {"1366 x 768", {0, 0, 1366, 768}},
    {"1280 x 1024", {0, 0, 1280, 1024}},
    {"1920 x 1080 less a task bar", {0, 0, 1920, 1032}},
    {"2560 x 1440", {0, 0, 2560, 1440}},
    {"3840 x 2160", {0, 0, 3840, 2160}},
};

// The system's work area set for as long as it lives, as a task bar sets it;
// the one before it comes back after.
class WorkArea {
public:
    explicit WorkArea(const RECT& work);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

private:
    RECT before_{};
};

// The whole window, caption and menu included, in the work area; every
// control inside the client area; every caption and label whole in its
// control; and, where the window is not drawn at 96 DPI, every text in an
// outline face. Then, where the window is smaller than the screen's DPI
// asks, that it could not have been larger: the design at one DPI more
// would not fit. `design` is the client area at 96 DPI.
void expectFitsWorkArea(HWND window, const RECT& work, SIZE design, UINT screenDpi);

}  // namespace qx::testing
