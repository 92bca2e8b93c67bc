/*
 * Converts text between the windows' UTF-16 and the UTF-8 strings used elsewhere, through
 * unicode::widen and narrow, and measures text in a window's own font. Each read sizes a buffer
 * from the reported length plus one for the terminator, then trims it to the count actually
 * copied.
 */
#include "ui/win32/wide_text.h"

#include "unicode/utf16_text.h"

#include "ui/win32/gdi_object.h"

namespace qx::win32 {

std::string windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Keeps only the characters reported as copied, so a text shorter than the length asked
    // beforehand is not padded with nulls.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return unicode::narrow(text);
}

void setWindowText(HWND window, std::string_view utf8) {
    SetWindowTextW(window, unicode::widen(utf8).c_str());
}

std::string listBoxItem(HWND listBox, int index) {
    const LRESULT length = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return unicode::narrow(text);
}

SIZE textExtent(HWND window, std::wstring_view text) {
    SIZE size{0, 0};
    const WindowDC dc(window);
    // A window's DC starts with the system font. Selecting the window's own font makes the extent
    // match what the control draws, and the old font is restored before the DC is released.
    const Selection font(dc.get(), fontOf(window));
    GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace qx::win32
