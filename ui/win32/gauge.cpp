/*
 * Provides a gauge window class that draws a filled bar with the percentage centred over it. Each
 * window owns a GaugeState, made on WM_NCCREATE, freed on WM_NCDESTROY and kept in GWLP_USERDATA.
 * setGauge turns a range and position into a reading with the form's readGauge, stores it, and
 * repaints only when the reading changed. registerGaugeClass must run before any gauge is created,
 * and setGauge needs a window of this class.
 */
#include "ui/win32/gauge.h"

#include "ui/form/gauge_scale.h"

#include <string>

#include "ui/win32/gdi_object.h"

namespace qx::win32 {
namespace {

constexpr COLORREF kFill = RGB(0, 128, 0);
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);

// The reading lives in the window's own data: the bar and its text are
// drawn from it, so that they always agree. The window text is kept to the
// same percentage for those who read it.
struct GaugeState {
    qx::form::GaugeReading reading{0, 0};
    HFONT font = nullptr;
};

std::wstring percentText(const qx::form::GaugeReading& reading) {
    return std::to_wstring(reading.percent) + L"%";
}

void paint(HWND window) {
    const PaintDC painting(window);
    const HDC dc = painting.get();
    RECT client;
    GetClientRect(window, &client);
    const auto* state = reinterpret_cast<const GaugeState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Without an attached state, the gauge is drawn with a zero reading.
    const qx::form::GaugeReading reading = state ? state->reading : qx::form::GaugeReading{0, 0};

    FillRect(dc, &client, BrushObject(CreateSolidBrush(kBackground)).get());
    RECT filled = client;
    // The width is widened to long long before multiplying, so width × step cannot overflow; a
    // width of 200 with step at half of kGaugeSteps fills 100 pixels.
    filled.right = client.left + static_cast<LONG>(static_cast<long long>(client.right - client.left) *
                                                   reading.step / qx::form::kGaugeSteps);
    FillRect(dc, &filled, BrushObject(CreateSolidBrush(kFill)).get());
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));

    const std::wstring text = percentText(reading);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kText);
    // Uses the font given by WM_SETFONT, or the stock GUI font when none was given.
    const Selection font(dc, state && state->font ? state->font : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK gaugeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // The state exists before WM_CREATE, so later messages find it.
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new GaugeState));
            break;
        case WM_NCDESTROY:
            delete reinterpret_cast<GaugeState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // Cleared so that a later read finds null, a case paint() already handles.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_ERASEBKGND:
            // Background erasing is skipped because paint() fills the whole client area, which
            // avoids flicker.
            return 1;
        case WM_SETFONT:
            // The font is only stored, never deleted here. A nonzero low word of lParam asks for a
            // repaint.
            reinterpret_cast<GaugeState*>(GetWindowLongPtrW(window, GWLP_USERDATA))->font =
                reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam))
                InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(
                reinterpret_cast<GaugeState*>(GetWindowLongPtrW(window, GWLP_USERDATA))->font);
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerGaugeClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    // If the class already exists, registration is skipped, so repeated calls are harmless.
    if (GetClassInfoExW(instance, kGaugeClass, &type))
        return;
    type.cbSize = sizeof type;
    type.lpfnWndProc = gaugeProcedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = kGaugeClass;
    RegisterClassExW(&type);
}

void setGauge(HWND gauge, std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    const qx::form::GaugeReading reading = qx::form::readGauge(minimum, maximum, position);
    auto* state = reinterpret_cast<GaugeState*>(GetWindowLongPtrW(gauge, GWLP_USERDATA));
    // An unchanged reading returns without a repaint, so frequent updates at the same percentage
    // cost nothing.
    if (state->reading.step == reading.step && state->reading.percent == reading.percent)
        return;
    state->reading = reading;
    // The window text follows the reading, so it stays the same percentage that is drawn.
    SetWindowTextW(gauge, percentText(reading).c_str());
    InvalidateRect(gauge, nullptr, FALSE);
}

}  // namespace qx::win32
