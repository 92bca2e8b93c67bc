#include "ui/win32/About.h"

#include <shellapi.h>

#include <utility>

#include "ui/win32/about_resources.h"
#include "ui/form/application_title.h"
#include "ui/win32/gdi_object.h"
#include "version/shown_version_text.h"
#include "ui/win32/window_dpi.h"
#include "unicode/utf16_text.h"

TAboutBox* AboutBox = nullptr;

namespace {

// The window's layout in client pixels at 96 DPI. The panel's controls are
// given relative to the panel, as they are designed; a width of 0 means the
// label is sized to its text.
constexpr POINT kPanelOrigin{8, 8};
constexpr int kSizedToText = 0;

struct Placement {
    int control;
    bool inPanel;
    int left, top, width, height;
};

constexpr Placement kLayout[] = {
    {IDC_PANEL1, false, 8, 8, 281, 161},
    {IDC_PROGRAMICON, true, 8, 8, 65, 57},
    {IDC_PRODUCTNAME, true, 88, 16, kSizedToText, 0},
    {IDC_VERSION, true, 88, 35, kSizedToText, 0},
    {IDC_COMMENTS, true, 8, 96, 265, 33},
    {IDC_LABEL1, true, 64, 136, kSizedToText, 0},
    {IDOK, false, 111, 180, 75, 25},
};

constexpr COLORREF kLabelColour = RGB(0, 0, 0);
constexpr COLORREF kLinkColour = RGB(128, 0, 0);  // maroon

const Placement* placementOf(int control) {
    for (const Placement& placement : kLayout)
        if (placement.control == control)
            return &placement;
    return nullptr;
}

POINT clientOrigin(const Placement& placement) {
    POINT origin{placement.left, placement.top};
    if (placement.inPanel) {
        origin.x += kPanelOrigin.x;
        origin.y += kPanelOrigin.y;
    }
    return origin;
}

// The size of a label's one line of text in its own font.
SIZE textSize(HWND label) {
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    const qx::win32::WindowDC dc(label);
    const qx::win32::Selection font(dc.get(), qx::win32::fontOf(label));
    RECT bounds{};
    DrawTextW(dc.get(), text.c_str(), length, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void openWithShell(HWND parent, const std::string& address) {
    // The result is not looked at: a failed request is not reported.
    ShellExecuteW(parent, L"open", qx::unicode::widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

TAboutBox::TAboutBox() : opener_(openWithShell) {}

TAboutBox::~TAboutBox() {
    if (dialog_) {
        const HWND dialog = dialog_;
        EndDialog(dialog, IDCANCEL);  // gives the owner its input back
        DestroyWindow(dialog);
    }
    if (AboutBox == this)
        AboutBox = nullptr;
}

INT_PTR TAboutBox::ShowModal(HWND owner) {
    // Nothing of this object is touched once the dialog returns: the window
    // may have been closed by destroying the object.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), owner,
                           &TAboutBox::dialogProc, reinterpret_cast<LPARAM>(this));
}

HWND TAboutBox::Handle() const { return dialog_; }

void TAboutBox::setLinkOpener(LinkOpener opener) {
    opener_ = opener ? std::move(opener) : LinkOpener(openWithShell);
}

void TAboutBox::FormActivate() {
    texts_ = qx::form::aboutTexts(qx::version::shownVersionText(qx::form::kExecutableFileName));
    if (!dialog_)
        return;
    showText(IDC_PRODUCTNAME, texts_.productName);
    showText(IDC_VERSION, texts_.version);
    showText(IDC_COMMENTS, texts_.comments);
    showText(IDC_LABEL1, texts_.link);
}

void TAboutBox::Label1Click() { opener_(dialog_, texts_.link); }

void TAboutBox::showText(int control, const std::string& text) {
    const HWND label = GetDlgItem(dialog_, control);
    SetWindowTextW(label, qx::unicode::widen(text).c_str());
    const Placement* placement = placementOf(control);
    if (placement && placement->width == kSizedToText) {
        const SIZE size = textSize(label);
        SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The window has just been made from its design, not yet shown.
void TAboutBox::FormCreate() {
    qx::win32::keepDialogScalingOwn(dialog_);
    fonts_ = std::make_unique<qx::win32::WindowFonts>(dpi_);
    // At the DPI of its monitor, as far as its work area holds it, centred there.
    fitToWorkArea(qx::win32::dpiOfWindow(dialog_), qx::win32::workAreaOf(dialog_), std::nullopt);
}

// Places and faces every control as designed, at the window's DPI.
void TAboutBox::layOut() {
    for (const Placement& placement : kLayout) {
        const HWND control = GetDlgItem(dialog_, placement.control);
        const POINT origin = clientOrigin(placement);
        SetWindowPos(control, nullptr, qx::win32::scaledToDpi(origin.x, dpi_),
                     qx::win32::scaledToDpi(origin.y, dpi_), qx::win32::scaledToDpi(placement.width, dpi_),
                     qx::win32::scaledToDpi(placement.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
        const bool bold = placement.control == IDC_PRODUCTNAME || placement.control == IDC_LABEL1;
        const HFONT font = bold ? fonts_->windowBold() : fonts_->window();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void TAboutBox::fitToWorkArea(UINT screenDpi, const qx::form::PixelRect& workArea,
                              std::optional<POINT> wanted) {
    qx::win32::fitToWorkArea(
        dialog_, qx::form::kAboutWindowDesign, screenDpi, workArea,
        [this](UINT dpi) {
            dpi_ = dpi;
            fonts_->setDpi(dpi_);
            layOut();
            // The labels sized to their texts take their new sizes.
            FormActivate();
        },
        wanted);
}

void TAboutBox::dpiChanged(UINT dpi, const RECT& suggested) {
    fitToWorkArea(dpi, qx::win32::workAreaAround(suggested), POINT{suggested.left, suggested.top});
    InvalidateRect(dialog_, nullptr, TRUE);
}

void TAboutBox::FormDestroy() {
    dialog_ = nullptr;
    fonts_.reset();
}

INT_PTR CALLBACK TAboutBox::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* box = reinterpret_cast<TAboutBox*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        box->dialog_ = dialog;
        box->FormCreate();
        return TRUE;  // the focus goes to "OK"
    }
    auto* box = reinterpret_cast<TAboutBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!box)
        return FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        box->FormDestroy();
        return FALSE;
    }
    return box->handle(message, wParam, lParam);
}

INT_PTR TAboutBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE)
                FormActivate();
            return FALSE;  // the dialog still sets the focus
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                case IDCANCEL:  // Escape and the close box
                    EndDialog(dialog_, LOWORD(wParam));
                    return TRUE;
                case IDC_LABEL1:
                    if (HIWORD(wParam) == STN_CLICKED) {
                        Label1Click();
                        return TRUE;
                    }
                    break;
            }
            return FALSE;
        case WM_CTLCOLORSTATIC: {
            const int control = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            if (control == IDC_PANEL1 || control == IDC_PROGRAMICON)
                return FALSE;
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, control == IDC_LABEL1 ? kLinkColour : kLabelColour);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_DPICHANGED:
            dpiChanged(qx::win32::dpiOfMessage(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_SETCURSOR:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(wParam)) == IDC_LABEL1) {
                SetCursor(LoadCursorA(nullptr, IDC_HAND));
                SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
