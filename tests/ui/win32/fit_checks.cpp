/*
 * Checks for the scales suites that a window fits a given work area at the screen's DPI. WorkArea
 * sets the system work area for its lifetime and puts back the one it found. expectFitsWorkArea
 * checks the frame and client area against the work area, then each visible direct child: inside
 * the client area, its text measured with DrawTextW in its own font, and an outline face off the
 * design. Last, where the client area is smaller than the screen's DPI asks, it finds the DPI
 * whose design the client area matches and checks that one DPI more would not have fitted.
 */
#include "tests/ui/win32/fit_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/win32/dpi_scaling.h"
#include "ui/win32/gdi_object.h"

namespace qx::testing {
namespace {

std::wstring textOfControl(HWND control) {
    // One character more than the length, for the terminator GetWindowTextW always writes.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    // Cut to the count GetWindowTextW reports as copied, which drops the terminator; a failed read
    // reports 0 and leaves the text empty.
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND control) {
    wchar_t name[64]{};
    // A class name longer than the buffer comes back cut short, which still tells "Button" and
    // "Static" apart.
    GetClassNameW(control, name, 64);
    return name;
}

std::vector<HWND> childrenOf(HWND window) {
    std::vector<HWND> children;
    // EnumChildWindows visits every descendant, a combo box's own edit included, not only direct
    // children; the caller keeps only those whose parent is the window.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
            // The LPARAM carries the vector's address through the callback, which cannot capture
            // it.
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            // TRUE keeps the enumeration going to the last child.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The text's size in the control's font: on one line, or wrapped at the
// control's width.
SIZE drawnSize(HWND control, const std::wstring& text, bool wraps, int width) {
    const win32::WindowDC dc(control);
    // The Selection puts the control's font into the DC and takes it out again when it goes, so
    // the DC is handed back as it came.
    const win32::Selection font(dc.get(), win32::fontOf(control));
    // With DT_CALCRECT, DrawTextW grows the bottom to the text's height; a wrapped text breaks at
    // `width`, while a single line also moves the right edge to its own width.
    RECT bounds{0, 0, width, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    // The rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {bounds.right, bounds.bottom};
}

// Whether the control's font is drawn from outlines, which scale, and by what face.
bool drawnInOutlines(HWND control, std::wstring& face) {
    const win32::WindowDC dc(control);
    const win32::Selection font(dc.get(), win32::fontOf(control));
    wchar_t name[LF_FACESIZE]{};
    GetTextFaceW(dc.get(), LF_FACESIZE, name);
    face = name;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    // MS Sans Serif fails whatever its flag says, since outside the design it must not be the
    // face.
    return (metrics.tmPitchAndFamily & TMPF_TRUETYPE) && face != L"MS Sans Serif";
}

bool contains(const RECT& outer, const RECT& inner) {
    // Edges count as inside: a rectangle equal to the outer one is contained.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

WorkArea::WorkArea(const RECT& work) {
    // The old work area is saved first, so the destructor has something to put back.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &before_, 0);
    // A copy, as SPI_SETWORKAREA takes a pointer it may write through.
    RECT wanted = work;
    // With no flags the change is neither saved to the user's profile nor broadcast.
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &wanted, 0);
}

WorkArea::~WorkArea() { SystemParametersInfoW(SPI_SETWORKAREA, 0, &before_, 0); }

void expectFitsWorkArea(HWND window, const RECT& work, SIZE design, UINT screenDpi) {
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_TRUE(contains(work, frame))
        << "window " << frame.left << ", " << frame.top << " to " << frame.right << ", " << frame.bottom;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The client rectangle on screen, from its origin and size, so it can be compared with screen
    // rectangles.
    const RECT clientOnScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    EXPECT_TRUE(contains(work, clientOnScreen));
    // Only a 96-DPI window at its full design width counts as the design; a 96-DPI window shrunk
    // to fit must draw in outlines too.
    const bool atDesign = screenDpi == 96 && client.right == design.cx;

    for (HWND control : childrenOf(window)) {
        // Hidden controls, and descendants whose parent is another control, are not checked.
        if (!IsWindowVisible(control) || GetParent(control) != window)
            continue;
        const std::wstring text = textOfControl(control);
        const std::wstring kind = classOf(control);
        SCOPED_TRACE(::testing::Message() << "control " << GetDlgCtrlID(control) << " \""
                                          << std::string(text.begin(), text.end()) << "\"");
        RECT place{};
        GetWindowRect(control, &place);
        EXPECT_TRUE(contains(clientOnScreen, place));
        // A control without text is only checked for its place.
        if (text.empty())
            continue;
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        const bool isButton = kind == L"Button";
        const DWORD type = style & SS_TYPEMASK;
        const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        // Statics of the left, centre and right types wrap; the simple and no-word-wrap types stay
        // on one line; any other static type is not measured.
        const bool isLabel = kind == L"Static" && (wraps || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP);
        if (isButton) {
            // Inside the button's raised edges.
            const int edges = 2 * GetSystemMetrics(SM_CXEDGE);
            const SIZE size = drawnSize(control, text, false, width);
            EXPECT_LE(size.cx + edges, width);
            EXPECT_LE(size.cy + edges, height);
        } else if (isLabel) {
            const SIZE size = drawnSize(control, text, wraps, width);
            EXPECT_LE(size.cx, width);
            EXPECT_LE(size.cy, height);
        }
        std::wstring face;
        // Only buttons and labels must be in outlines; other controls are not looked at.
        if (!atDesign && (isButton || isLabel)) {
            EXPECT_TRUE(drawnInOutlines(control, face)) << std::string(face.begin(), face.end());
        }
    }

    // Smaller than asked only as far as the work area needs.
    if (client.right < atDpi(design.cx, screenDpi)) {
        UINT dpi = screenDpi;
        // Counting down from the screen's DPI to the first DPI whose design is exactly the client
        // area; e.g. a client of 1071 x 911 at 144 DPI stops at 120, where 857 gives (102840 + 48)
        // / 96 = 1071 and 729 gives 911.
        while (dpi > 1 && (atDpi(design.cx, dpi) != client.right || atDpi(design.cy, dpi) != client.bottom))
            --dpi;
        // Reaching 1 means no DPI's design matches the client area.
        ASSERT_GT(dpi, 1u) << "a client area of no DPI's design: " << client.right << " x " << client.bottom;
        // The frame less the client gives the caption, menu and borders; added to the design at
        // one DPI more, that is the window's width there.
        const LONG wider = frame.right - frame.left + atDpi(design.cx, dpi + 1) - client.right;
        const LONG higher = frame.bottom - frame.top + atDpi(design.cy, dpi + 1) - client.bottom;
        // One DPI more must overflow the work area in width or height, or the window was made
        // smaller than it needed.
        EXPECT_TRUE(wider > work.right - work.left || higher > work.bottom - work.top)
            << "laid out at " << dpi << " DPI, and one more would fit";
    }
}

}  // namespace qx::testing
