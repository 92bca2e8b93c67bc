/*
 * Helpers that let a test drive the modal About window from a second thread. showDriven runs
 * ShowModal on the calling thread, which owns the OwnerWindow. A driver thread polls every 10 ms
 * for a visible dialog titled About that is owned by that owner, then hands it to the test's
 * `drive`. If the dialog does not close within ten seconds after that, the driver posts a cancel.
 * The other helpers read a control's text, place and font from the outside, and capture copies the
 * freshly painted client area into a Picture.
 */
#include "tests/ui/win32/about_driver.h"

#include <chrono>
#include <thread>

#include "ui/win32/About.h"
#include "ui/win32/gdi_object.h"
#include "unicode/utf16_text.h"

namespace qx::testing {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr const wchar_t* kOwnerClass = L"QxAboutOwner";

// The About window over `owner`, once it is shown.
HWND shownAboutWindow(HWND owner) {
    // Dialogs use the system class "#32770". Every top-level window of that class titled About is
    // walked, and the owner check skips those of other owners.
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", L"About"); window;
         window = FindWindowExW(nullptr, window, L"#32770", L"About"))
        if (GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window))
            return window;
    return nullptr;
}

}  // namespace

OwnerWindow::OwnerWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kOwnerClass;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    // Visible and 400 x 300 at the screen's corner. The window belongs to the constructing thread,
    // so the destructor must run on that thread too.
    window_ = CreateWindowExW(0, kOwnerClass, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

OwnerWindow::~OwnerWindow() { DestroyWindow(window_); }

// The condition is checked before the deadline each time, so a condition that is already true
// returns at once. A false result comes only after ten seconds of polling.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ModalRun showDriven(TAboutBox& box, HWND owner, const std::function<void(HWND dialog)>& drive) {
    ModalRun run;
    // `run` is captured by reference. The join before returning means its fields are final when
    // the caller reads them.
    std::thread driver([&] {
        HWND dialog = nullptr;
        // If the window never shows, the thread returns with `run.dialog` still null.
        if (!waitFor([&] { return (dialog = shownAboutWindow(owner)) != nullptr; }))
            return;
        run.dialog = dialog;
        drive(dialog);
        run.closedItself = waitFor([&] { return !IsWindow(dialog); });
        if (!run.closedItself)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The modal loop runs here, on the owner's thread, while the driver works the dialog from
    // outside.
    run.result = box.ShowModal(owner);
    driver.join();
    return run;
}

std::string textOf(HWND window) {
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One more character for the terminator that WM_GETTEXT writes. The string is then cut to the
    // count it reports, which excludes the terminator.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return unicode::narrow(text);
}

RECT placeInClient(HWND window, HWND dialog) {
    RECT place{};
    GetWindowRect(window, &place);
    // GetWindowRect gives screen coordinates. The RECT's two corners are mapped as two POINTs into
    // the dialog's client coordinates.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

LOGFONTW fontOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

namespace {

// Runs `use` on a screen-compatible DC holding the control's font.
template <typename Use>
auto withControlFont(HWND control, Use use) {
    // Both objects live until `use` returns, so the font stays selected for the whole call.
    const win32::MemoryDC dc(nullptr);
    const win32::Selection font(dc.get(), win32::fontOf(control));
    return use(dc.get());
}

}  // namespace

SIZE textExtent(HWND control, const std::string& text) {
    return withControlFont(control, [&](HDC dc) {
        const std::wstring wide = unicode::widen(text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The height is the font's line height from its metrics, the same whatever the text.
        size.cy = metrics.tmHeight;
        return size;
    });
}

std::wstring drawnFace(HWND control) {
    return withControlFont(control, [](HDC dc) {
        wchar_t face[LF_FACESIZE] = {};
        const int length = GetTextFaceW(dc, LF_FACESIZE, face);
        // GetTextFaceW counts the terminator it copies, so one is taken off. A failed call yields
        // an empty name.
        return std::wstring(face, static_cast<size_t>(length > 0 ? length - 1 : 0));
    });
}

// Pixels are row-major with `width` per row. There is no bounds check, so x and y must lie inside
// the picture. 0x00RRGGBB is reordered into a COLORREF; for example 0x00800000 gives RGB(128, 0,
// 0).
COLORREF Picture::at(int x, int y) const {
    const std::uint32_t pixel =
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool Picture::anyOtherThan(const RECT& area, COLORREF colour) const {
    // The right and bottom edges are excluded, as in GDI rectangles, so an empty rectangle gives
    // false.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (at(x, y) != colour)
                return true;
    return false;
}

bool Picture::any(const RECT& area, COLORREF colour) const {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (at(x, y) == colour)
                return true;
    return false;
}

namespace {

// Enumeration callback. It only ever sets the flag, and it returns TRUE so that every descendant
// is visited.
BOOL CALLBACK noteUpdateRegion(HWND window, LPARAM pending) {
    if (GetUpdateRect(window, nullptr, FALSE))
        *reinterpret_cast<bool*>(pending) = true;
    return TRUE;
}

bool paintPending(HWND window) {
    bool pending = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    EnumChildWindows(window, noteUpdateRegion, reinterpret_cast<LPARAM>(&pending));
    return pending;
}

// Has the window and its controls painted afresh by their own thread.
void repaint(HWND window) {
    // This only marks the windows as needing a paint; their own thread paints them. The wait's
    // result is ignored, so capture goes on after ten seconds anyway.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    waitFor([&] { return !paintPending(window); });
    // A paint under way has ended once the window's thread takes this.
    SendMessageW(window, WM_NULL, 0, 0);
}

}  // namespace

Picture capture(HWND window) {
    repaint(window);
    RECT client{};
    GetClientRect(window, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = picture.width;
    // At 32 bits per pixel the rows need no padding. Each pixel is read as one uint32 in the order
    // Picture::at expects.
    format.bmiHeader.biHeight = -picture.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::WindowDC screen(window);
    const win32::MemoryDC memory(screen.get());
    // Declared before its selection, so that it is deleted after it.
    const win32::BitmapObject bitmap(
        CreateDIBSection(memory.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win32::Selection drawn(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, picture.width, picture.height, screen.get(), 0, 0, SRCCOPY);
    // GDI may batch drawing, so the flush is needed before the DIB's bits are read directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // The pixels are copied out before the bitmap is destroyed at the end of scope, which frees
    // `bits`.
    picture.pixels.assign(first,
                          first + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    return picture;
}

}  // namespace qx::testing
