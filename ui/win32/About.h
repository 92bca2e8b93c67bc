#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

#include <functional>
#include <memory>
#include <string>

#include "ui/form/form_texts.h"
#include "ui/form/window_fit.h"
#include "ui/win32/window_fonts.h"

// The About window of the Windows build: the program's name, date and
// version, a line about what it does and the author's web address, which
// opens when clicked. A modal dialog from the program's resources; each
// opening makes a new window.
class TAboutBox {
public:
    // How a click on the link opens the address; by default the shell's "open" verb.
    using LinkOpener = std::function<void(HWND parent, const std::string& address)>;

    TAboutBox();   // owned by no other window
    ~TAboutBox();  // closes the window if still shown
    TAboutBox(const TAboutBox&) = delete;
    TAboutBox& operator=(const TAboutBox&) = delete;

    // Shows the window modally over owner (which takes no input meanwhile)
    // until it closes: IDOK from "OK" or Enter, IDCANCEL from the close box
    // or Escape.
    INT_PTR ShowModal(HWND owner);
    HWND Handle() const;  // the dialog while shown, else nullptr

    void FormActivate();  // sets the window's texts
    void Label1Click();   // opens the address
    void setLinkOpener(LinkOpener opener);

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate();
    void FormDestroy();
    void showText(int control, const std::string& text);
    void layOut();
    void dpiChanged(UINT dpi, const RECT& suggested);
    // Lays the window out at the screen's DPI, or the largest that the work
    // area holds, and places it there.
    void fitToWorkArea(UINT screenDpi, const qx::form::PixelRect& workArea, std::optional<POINT> wanted);

    HWND dialog_ = nullptr;
    UINT dpi_ = 96;                                  // the DPI the window is laid out at
    std::unique_ptr<qx::win32::WindowFonts> fonts_;  // while the window lives
    qx::form::AboutTexts texts_ = qx::form::aboutTexts({});
    LinkOpener opener_;
};

// The window of the latest opening, or nullptr before the first.
extern TAboutBox* AboutBox;
