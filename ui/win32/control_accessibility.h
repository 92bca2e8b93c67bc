#pragma once

#include <windows.h>

namespace qx::win32 {

// What a screen reader hears of the main window's controls. Active
// Accessibility asks a control for its object with WM_GETOBJECT; the
// control's standard object answers, save for the name and the description,
// which come from the form's tables: a list box shows no caption of its own,
// and a tooltip is not part of the control. Lives as long as the window.
class ControlAccessibility {
public:
    // Names the controls of `window` (made already).
    explicit ControlAccessibility(HWND window);
    ~ControlAccessibility();
    ControlAccessibility(const ControlAccessibility&) = delete;
    ControlAccessibility& operator=(const ControlAccessibility&) = delete;

private:
    // The objects are handed out through COM, in the window thread's apartment.
    bool comStarted_ = false;
};

}  // namespace qx::win32
