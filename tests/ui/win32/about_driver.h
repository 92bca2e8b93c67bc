#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TAboutBox;

namespace qx::testing {

// A plain top-level window on the test's thread, standing in for the main
// window as the About window's owner.
class OwnerWindow {
public:
    OwnerWindow();
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// What one modal opening gave.
struct ModalRun {
    INT_PTR result = -1;
    HWND dialog = nullptr;      // the About window once shown, or nullptr if it never showed
    bool closedItself = false;  // it went after `drive` without being forced
};

// Shows `box` modally over `owner` on this thread; once the About window
// shows, `drive` works it from another thread, as a user would, and is to
// close it. A window still open ten seconds after `drive` is closed by force.
ModalRun showDriven(TAboutBox& box, HWND owner, const std::function<void(HWND dialog)>& drive);

// Polls `condition` for up to ten seconds.
bool waitFor(const std::function<bool()>& condition);

std::string textOf(HWND window);  // WM_GETTEXT, as UTF-8
// The window's rectangle in the client pixels of `dialog`.
RECT placeInClient(HWND window, HWND dialog);
LOGFONTW fontOf(HWND control);  // WM_GETFONT's font
// The size of `text` on one line in the control's font, and the face that
// font really draws with.
SIZE textExtent(HWND control, const std::string& text);
std::wstring drawnFace(HWND control);

// The client area of a window as painted on the screen, 0x00RRGGBB per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    COLORREF at(int x, int y) const;
    // Whether some pixel of the rectangle is not `colour` / is `colour`.
    bool anyOtherThan(const RECT& area, COLORREF colour) const;
    bool any(const RECT& area, COLORREF colour) const;
};
Picture capture(HWND window);

}  // namespace qx::testing
