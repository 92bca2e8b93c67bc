#include "ui/win32/Unit1.h"

#include "ui/win32/About.h"
#include "ui/form/application_title.h"
#include "ui/win32/control_tool_tips.h"
#include "ui/win32/gauge.h"
#include "ui/form/key_rules.h"
#include "ui/win32/unit1_ids.h"
#include "ui/win32/wide_text.h"
#include "ui/win32/window_dpi.h"

#include "ui/form/shown_name.h"
#include "version/shown_version_text.h"
#include "unicode/utf16_text.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <optional>

TForm1* Form1 = nullptr;

namespace {

namespace fs = std::filesystem;
using qx::unicode::widen;

constexpr const wchar_t* kWindowClass = L"TForm1";
constexpr int kClientWidth = qx::form::kMainWindowDesign.width;
constexpr int kClientHeight = qx::form::kMainWindowDesign.height;
constexpr int kItemHeight = 16;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

enum class Face { Window, WindowCentralEuropean, Tahoma16, Tahoma13 };

// One control of the window as it was laid out. The rows are in tab order:
// controls are made in this order, which is the order Tab walks them.
struct ControlDesign {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    int left, top, width, height;
    DWORD style;
    DWORD extendedStyle;
    Face face;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDrives = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kList = kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
constexpr DWORD kTree = kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// Room for the drop-down list below a drive selector's field.
constexpr int kDropDownHeight = 200;

constexpr ControlDesign kControls[] = {
    {IDC_DRIVECOMBOBOX1, WC_COMBOBOXW, L"", 1, 24, 248, kDropDownHeight, kDrives, 0, Face::Window},
    {IDC_DIRECTORYLISTBOX1, WC_LISTBOXW, L"", 1, 49, 248, 169, kTree, WS_EX_CLIENTEDGE, Face::Tahoma13},
    {IDC_FILELISTBOX1, WC_LISTBOXW, L"", 256, 24, 169, 193, kList, WS_EX_CLIENTEDGE, Face::Tahoma13},
    {IDC_BUTTON1, WC_BUTTONW, L"Add", 257, 224, 75, 25, kButton, 0, Face::Window},
    {IDC_BUTTON2, WC_BUTTONW, L"Convert", 110, 422, 75, 25, kButton | BS_DEFPUSHBUTTON, 0, Face::Window},
    // Made without WS_HSCROLL, which would stop its lines from wrapping; the
    // horizontal bar is shown once it is made (makeControls).
    {IDC_MEMO3, WC_EDITW, L"Memo3", 0, 468, 857, 205,
     kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
     WS_EX_CLIENTEDGE, Face::Tahoma13},
    {IDC_LISTBOX1, WC_LISTBOXW, L"", 0, 256, 857, 129, kList | LBS_EXTENDEDSEL, WS_EX_CLIENTEDGE,
     Face::Tahoma13},
    {IDC_BUTTON4, WC_BUTTONW, L"Remove", 633, 422, 75, 25, kButton, 0, Face::Window},
    {IDC_PROGRESSBAR2, PROGRESS_CLASSW, L"", 0, 399, 857, 17, kChild, 0, Face::Window},
    {IDC_BUTTON5, WC_BUTTONW, L"Cancel operation", 8, 680, 97, 25, kButton, 0, Face::Window},
    {IDC_BUTTON6, WC_BUTTONW, L"Remove All", 729, 422, 75, 25, kButton, 0, Face::Window},
    {IDC_DIRECTORYLISTBOX2, WC_LISTBOXW, L"", 432, 48, 248, 169, kTree, WS_EX_CLIENTEDGE,
     Face::WindowCentralEuropean},
    {IDC_DRIVECOMBOBOX2, WC_COMBOBOXW, L"", 432, 24, 248, kDropDownHeight, kDrives, 0, Face::Window},
    {IDC_FILELISTBOX2, WC_LISTBOXW, L"", 688, 24, 169, 193, kList | LBS_EXTENDEDSEL, WS_EX_CLIENTEDGE,
     Face::Tahoma13},
    {IDC_BUTTON3, WC_BUTTONW, L"Add All", 345, 224, 75, 25, kButton, 0, Face::Window},
    // Labels and the gauge take no focus.
    {IDC_LABEL5, WC_STATICW, L"Source directory:", 8, 0, 121, 19, kLabel, 0, Face::Tahoma16},
    {IDC_LABEL7, WC_STATICW, L"Source files:", 256, 0, 87, 19, kLabel, 0, Face::Tahoma16},
    {IDC_LABEL6, WC_STATICW, L"Destination directory:", 440, 0, 152, 19, kLabel, 0, Face::Tahoma16},
    {IDC_LABEL8, WC_STATICW, L"Destination files:", 688, 0, 118, 19, kLabel, 0, Face::Tahoma16},
    {IDC_LABEL1, WC_STATICW, L"List of files to conversion:", 8, 240, 119, 13, kLabel, 0, Face::Window},
    {IDC_LABEL4, WC_STATICW, L"", 376, 384, 0, 13, kLabel, 0, Face::Window},
    {IDC_LABEL2, WC_STATICW, L"Log:", 8, 451, 21, 13, kLabel, 0, Face::Window},
    {IDC_LABEL3, WC_STATICW, L"", 107, 682, 0, 19, kLabel, 0, Face::Tahoma16},
    {IDC_GAUGE1, qx::win32::kGaugeClass, L"0%", 0, kClientHeight - 20, kClientWidth, 20, kChild, 0,
     Face::Window},
};

// The controls that feed a run, disabled while one goes.
constexpr int kRunControls[] = {IDC_BUTTON1, IDC_BUTTON2,        IDC_BUTTON3,           IDC_BUTTON4,
                                IDC_BUTTON6, IDC_DRIVECOMBOBOX1, IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1};

constexpr int kButtons[] = {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3, IDC_BUTTON4, IDC_BUTTON5, IDC_BUTTON6};

// The controls as the form's key table knows them; the labels, the bars and
// the gauge take no keys.
std::optional<qx::form::ControlKind> keyKindOf(int id) {
    using qx::form::ControlKind;
    switch (id) {
        case IDC_BUTTON1:
        case IDC_BUTTON2:
        case IDC_BUTTON3:
        case IDC_BUTTON4:
        case IDC_BUTTON5:
        case IDC_BUTTON6:
            return ControlKind::Button;
        case IDC_DRIVECOMBOBOX1:
        case IDC_DRIVECOMBOBOX2:
            return ControlKind::DriveSelector;
        case IDC_DIRECTORYLISTBOX1:
        case IDC_DIRECTORYLISTBOX2:
            return ControlKind::DirectoryTree;
        case IDC_FILELISTBOX1:
            return ControlKind::SourceFiles;
        case IDC_FILELISTBOX2:
            return ControlKind::DestinationFiles;
        case IDC_LISTBOX1:
            return ControlKind::Queue;
        case IDC_MEMO3:
            return ControlKind::Log;
        default:
            return std::nullopt;
    }
}

// A key press as the form's key table knows it, with the modifiers held as
// the message was sent. Alt pressed and let go alone is told by the window,
// which sees what came between.
std::optional<qx::form::Key> tableKeyOf(const MSG& message) {
    using qx::form::Key;
    const bool alt = (HIWORD(message.lParam) & KF_ALTDOWN) != 0;
    if (message.message == WM_SYSKEYDOWN) {
        if (message.wParam == VK_F10 && !alt && GetKeyState(VK_SHIFT) >= 0)
            return Key::MenuBar;
        if (message.wParam == VK_F4 && alt)
            return Key::CloseWindow;
        return std::nullopt;
    }
    if (message.message != WM_KEYDOWN)
        return std::nullopt;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message.wParam) {
        case VK_RETURN:
            return Key::Enter;
        case VK_ESCAPE:
            return Key::Escape;
        case VK_TAB:
            if (control)
                return std::nullopt;
            return shift ? Key::ShiftTab : Key::Tab;
        case VK_DELETE:
            return Key::Delete;
        case 'A':
            if (control && !shift)
                return Key::SelectAll;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Whether a key-down was repeated by the keyboard while the key was held:
// the key was down before this message.
qx::form::Press pressOf(const MSG& message) {
    return (HIWORD(message.lParam) & KF_REPEAT) ? qx::form::Press::Repeat : qx::form::Press::First;
}

// Alt pressed and let go with no other key between: the key that opens the
// menu bar as F10 does. Some controls (Wine's combo boxes) keep the system
// keys from the window, which would do this itself.
class LoneAlt {
public:
    // Whether `message` lets go of an Alt that was pressed alone.
    bool letGoAlone(const MSG& message) {
        const bool altKey = message.wParam == VK_MENU;
        switch (message.message) {
            case WM_SYSKEYDOWN:
            case WM_KEYDOWN:
                if (!(altKey && pressOf(message) == qx::form::Press::Repeat))
                    alone_ = altKey;
                return false;
            case WM_SYSKEYUP:
            case WM_KEYUP: {
                const bool wasAlone = alone_ && altKey;
                alone_ = false;
                return wasAlone;
            }
            default:
                return false;
        }
    }

private:
    bool alone_ = false;
};

LoneAlt loneAlt;

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW type{};
    if (GetClassInfoExW(instance, kWindowClass, &type))
        return;
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kWindowClass;
    RegisterClassExW(&type);
}

// How often the file views look whether their folders changed.
constexpr UINT kFollowFoldersTimer = 1;
constexpr UINT kFollowFoldersMilliseconds = 250;
// The run's turns come at most this often. Each insertion into the log and
// each repaint of the window costs Windows' controls (Wine's above all) as
// much as a few hundred lines do: a window that took a turn whenever the run
// had a report spent all its time on them and slowed the run down by as
// much. A few turns a second keep the log, the status and the bars current.
constexpr UINT kRunTurnTimer = 2;
constexpr std::chrono::milliseconds kRunTurnInterval{200};

std::wstring joinedLines(const qx::form::LogLines& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += "\r\n";
        qx::form::appendShownName(joined, lines[i]);
    }
    return widen(joined);
}

}  // namespace

TForm1::TForm1(HINSTANCE instance)
    : instance_(instance),
      form_(static_cast<qx::form::FormView&>(*this),
            [this] { PostMessageW(window_, kServeRunReports, 0, 0); },
            {kRunTurnInterval, [this](std::chrono::milliseconds after) {
                 SetTimer(window_, kRunTurnTimer, static_cast<UINT>(after.count()), nullptr);
             }}) {
    form_.setWastebasket(recycleBin_.get());
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    qx::win32::registerGaugeClass(instance_);
    registerWindowClass(instance_, windowProcedure);
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"", kWindowStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              LoadMenuW(instance_, MAKEINTRESOURCEW(IDR_MAINMENU1)), instance_, this);
    makeControls();
    // Laid out at the DPI of the monitor the window is on, as far as its
    // work area holds it, then centred there.
    fitToWorkArea(qx::win32::dpiOfWindow(window_), qx::win32::workAreaOf(window_), std::nullopt);
    FormCreate();
    SetTimer(window_, kFollowFoldersTimer, kFollowFoldersMilliseconds, nullptr);
}

TForm1::~TForm1() {
    form_.endRunNow();
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void TForm1::makeControls() {
    for (const ControlDesign& design : kControls)
        CreateWindowExW(design.extendedStyle, design.className, design.text, design.style, 0, 0, 0, 0,
                        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), instance_,
                        nullptr);
    toolTips_ = qx::win32::addToolTips(window_, instance_);
    accessibility_ = std::make_unique<qx::win32::ControlAccessibility>(window_);
    // Files and folders dropped from Explorer onto the queue.
    HWND queue = control(IDC_LISTBOX1);
    SetWindowLongPtrW(queue, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    queueListProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(queue, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(queueProcedure)));
    DragAcceptFiles(queue, TRUE);
    for (int id : kButtons)
        SetWindowSubclass(control(id), buttonProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    // The log is the run's; a long run must not hit the edit control's default limit.
    SendMessageW(control(IDC_MEMO3), EM_SETLIMITTEXT, 0, 0);
    // Both scroll bars, and long lines still wrap: the horizontal one has
    // nothing to scroll.
    ShowScrollBar(control(IDC_MEMO3), SB_HORZ, TRUE);
    EnableScrollBar(control(IDC_MEMO3), SB_HORZ, ESB_DISABLE_BOTH);

    drive1_ = std::make_unique<qx::win32::DriveComboBox>(control(IDC_DRIVECOMBOBOX1));
    drive2_ = std::make_unique<qx::win32::DriveComboBox>(control(IDC_DRIVECOMBOBOX2));
    directories1_ = std::make_unique<qx::win32::DirectoryListBox>(control(IDC_DIRECTORYLISTBOX1));
    directories2_ = std::make_unique<qx::win32::DirectoryListBox>(control(IDC_DIRECTORYLISTBOX2));
    files1_ = std::make_unique<qx::win32::FileListBox>(control(IDC_FILELISTBOX1));
    files2_ = std::make_unique<qx::win32::FileListBox>(control(IDC_FILELISTBOX2));

    // Every view starts at the working directory, whatever its name; a tree
    // whose start folder is gone says so and gives no destination.
    const fs::path start = qx::form::startDirectory();
    drive1_->showVolumeOf(start);
    drive2_->showVolumeOf(start);
    directories1_->setDirectory(start);
    files1_->setDirectory(directories1_->directory());
    directories2_->setDirectory(start);
    files2_->setDirectory(directories2_->directory());
}

void TForm1::layOut() {
    const auto scaled = [this](int designPixels) { return qx::win32::scaledToDpi(designPixels, dpi_); };
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.window()), FALSE);
    for (const ControlDesign& design : kControls) {
        HWND each = control(design.id);
        SetWindowPos(each, nullptr, scaled(design.left), scaled(design.top),
                     qx::win32::scaledSpan(design.left, design.width, dpi_),
                     qx::win32::scaledSpan(design.top, design.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
        const HFONT font = design.face == Face::Tahoma16                ? fonts_.tahoma16()
                           : design.face == Face::Tahoma13              ? fonts_.tahoma13()
                           : design.face == Face::WindowCentralEuropean ? fonts_.windowCentralEuropean()
                                                                        : fonts_.window();
        SendMessageW(each, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The labels were laid out for the original faces; where a face needs
        // a few more pixels, the label takes them, as an auto-sized label does.
        if (design.id >= IDC_LABEL1 && design.id <= IDC_LABEL8 && design.text[0] != L'\0')
            sizeLabelToText(design.id);
    }
    for (int id :
         {IDC_DIRECTORYLISTBOX1, IDC_FILELISTBOX1, IDC_DIRECTORYLISTBOX2, IDC_FILELISTBOX2, IDC_LISTBOX1})
        SendMessageW(control(id), LB_SETITEMHEIGHT, 0, scaled(kItemHeight));
    // The drive selectors' fields are 19 pixels high with their frame. The
    // frame is the system's own, of a width that need not follow the DPI:
    // the field's row gets what the frame leaves.
    for (int id : {IDC_DRIVECOMBOBOX1, IDC_DRIVECOMBOBOX2}) {
        HWND drives = control(id);
        const int row = scaled(13);
        SendMessageW(drives, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), row);
        RECT field{};
        GetWindowRect(drives, &field);
        const int frame = static_cast<int>(field.bottom - field.top) - row;
        if (frame != scaled(19) - row)
            SendMessageW(drives, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), scaled(19) - frame);
    }
}

void TForm1::fitToWorkArea(UINT screenDpi, const qx::form::PixelRect& workArea, std::optional<POINT> wanted) {
    qx::win32::fitToWorkArea(
        window_, qx::form::kMainWindowDesign, screenDpi, workArea,
        [this](UINT dpi) {
            dpi_ = dpi;
            fonts_.setDpi(dpi_);
            layOut();
        },
        wanted);
}

void TForm1::dpiChanged(UINT dpi, const RECT& suggested) {
    // Where Windows suggests, with the client area of the design at the new
    // DPI, as far as that monitor's work area holds it.
    fitToWorkArea(dpi, qx::win32::workAreaAround(suggested), POINT{suggested.left, suggested.top});
    InvalidateRect(window_, nullptr, TRUE);
}

void TForm1::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    if (firstShown_)
        return;
    firstShown_ = true;
    // Shown, the window has its menu bar's real height: fitted again with it.
    fitToWorkArea(qx::win32::dpiOfWindow(window_), qx::win32::workAreaOf(window_), std::nullopt);
    FormActivate();
}

void TForm1::relayToToolTips(const MSG& message) const {
    if (toolTips_ && window_ && GetParent(message.hwnd) == window_)
        qx::win32::relayToToolTips(toolTips_, message);
}

bool TForm1::takesKey(const MSG& message) {
    using qx::form::KeyAction;
    if (!window_ || GetParent(message.hwnd) != window_)
        return false;
    const bool altAlone = loneAlt.letGoAlone(message);
    const auto key = altAlone ? std::optional{qx::form::Key::MenuBar} : tableKeyOf(message);
    const int id = GetDlgCtrlID(message.hwnd);
    const auto kind = keyKindOf(id);
    if (!key || !kind)
        return false;
    // An open drop-down list takes its own keys (Enter picks, Escape closes).
    if (*kind == qx::form::ControlKind::DriveSelector && SendMessageW(message.hwnd, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    const KeyAction action =
        qx::form::keyAction(*kind, *key, runGoing(), altAlone ? qx::form::Press::First : pressOf(message));
    switch (action) {
        case KeyAction::LeaveToControl:
            return false;
        case KeyAction::Nothing:
            return true;
        case KeyAction::PressFocusedButton:
            command(id, BN_CLICKED);
            return true;
        case KeyAction::PressConvert:
            if (IsWindowEnabled(control(IDC_BUTTON2)))
                command(IDC_BUTTON2, BN_CLICKED);
            return true;
        case KeyAction::AddSelectedSourceFile:
            Button1Click();
            return true;
        case KeyAction::OpenDirectory:
            command(id, LBN_DBLCLK);
            return true;
        case KeyAction::RemoveSelectedRows:
            Button4Click();
            return true;
        case KeyAction::SelectAll:
            if (id == IDC_MEMO3)
                SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
            else
                SendMessageW(message.hwnd, LB_SETSEL, TRUE, -1);
            return true;
        case KeyAction::FocusNext:
        case KeyAction::FocusPrevious:
            if (HWND next = GetNextDlgTabItem(window_, message.hwnd, action == KeyAction::FocusPrevious))
                SetFocus(next);
            return true;
        case KeyAction::OpenMenuBar:
            // As the window's own F10 does: the menu bar takes the keys.
            PostMessageW(window_, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return true;
        case KeyAction::CloseWindow:
            PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
    }
    return false;
}

void ServeMessage(MSG& message) {
    if (Form1)
        Form1->relayToToolTips(message);
    if (Form1 && Form1->takesKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT CALLBACK TForm1::buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR form) {
    auto& self = *reinterpret_cast<TForm1*>(form);
    switch (message) {
        case WM_SETFOCUS:
            self.showAsDefault(GetDlgCtrlID(button));
            break;
        case WM_KILLFOCUS: {
            // From one button to another the default moves once, not by way of "Convert".
            const auto to = reinterpret_cast<HWND>(wParam);
            const int toId = to && GetParent(to) == self.window_ ? GetDlgCtrlID(to) : 0;
            if (std::find(std::begin(kButtons), std::end(kButtons), toId) == std::end(kButtons))
                self.showAsDefault(IDC_BUTTON2);
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(button, buttonProcedure, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

void TForm1::showAsDefault(int buttonId) {
    for (int id : kButtons) {
        HWND button = control(id);
        const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
        const LONG_PTR wanted = id == buttonId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (type != wanted)
            SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}

void TForm1::rememberFocus() {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus))
        focusToRestore_ = focus;
}

void TForm1::restoreFocus() {
    HWND to = focusToRestore_;
    if (!to || !IsWindow(to) || !IsChild(window_, to) || !IsWindowEnabled(to) || !IsWindowVisible(to)) {
        // The first control in tab order that can take the focus.
        to = nullptr;
        for (HWND child = GetWindow(window_, GW_CHILD); child && !to; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child) &&
                IsWindowVisible(child))
                to = child;
    }
    if (to)
        SetFocus(to);
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->handle(message, wParam, lParam);
}

LRESULT CALLBACK TForm1::queueProcedure(HWND queue, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& form = *reinterpret_cast<TForm1*>(GetWindowLongPtrW(queue, GWLP_USERDATA));
    if (message == WM_DROPFILES) {
        form.filesDropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return CallWindowProcW(form.queueListProcedure_, queue, message, wParam, lParam);
}

void TForm1::filesDropped(HDROP drop) {
    std::vector<qx::form::DroppedItem> items;
    if (form_.takesDrops()) {
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            items.push_back({fs::path(path), qx::unicode::narrow(path)});
        }
    }
    DragFinish(drop);
    if (!items.empty())
        form_.drop(items);
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case kServeRunReports:
            serveRunReports();
            return 0;
        case WM_TIMER:
            if (wParam == kRunTurnTimer) {
                KillTimer(window_, kRunTurnTimer);
                serveRunReports();
                return 0;
            }
            if (wParam == kFollowFoldersTimer) {
                // Files and folders added or removed outside the program show up. While
                // a run goes, its own relists keep the destination current,
                // at a pace that leaves the run its time; both views catch
                // up once it ends.
                if (form_.runGoing())
                    return 0;
                followFolders();
                return 0;
            }
            break;
        case DM_GETDEFID:
            // The window's default button, which Enter presses where the key
            // table sends it to "Convert".
            return MAKELRESULT(IDC_BUTTON2, DC_HASDEFID);
        case WM_ACTIVATE:
            // On activation the window takes the focus (DefWindowProc), which
            // WM_SETFOCUS hands on to a control.
            if (LOWORD(wParam) == WA_INACTIVE)
                rememberFocus();
            break;
        case WM_SETFOCUS:
            restoreFocus();
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == IDC_DIRECTORYLISTBOX1)
                directories1_->draw(item);
            else if (item.CtlID == IDC_DIRECTORYLISTBOX2)
                directories2_->draw(item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            // The labels stand on the window's face colour.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED:
            dpiChanged(qx::win32::dpiOfMessage(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            Exit1Click();
            return 0;
        case WM_ENDSESSION:
            // Windows is ending: a run still going leaves no map half written.
            if (wParam)
                form_.endRunNow();
            return 0;
        case WM_DESTROY:
            if (quitsOnDestroy_)
                PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TForm1::serveRunReports() {
    if (!form_.serveRunReports())
        return;  // put off, until the turn timer
    // A window paints only when its queue is empty, and a run keeps
    // posting: without this, the log and the lists would not be drawn
    // again until the run ends, and would show stale pieces meanwhile.
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TForm1::command(int id, int notification) {
    switch (id) {
        case IDM_EXIT1:
            Exit1Click();
            return;
        case IDM_ABOUT2:
            About2Click();
            return;
        case IDC_BUTTON1:
            if (notification == BN_CLICKED)
                Button1Click();
            return;
        case IDC_BUTTON2:
            if (notification == BN_CLICKED)
                Button2Click();
            return;
        case IDC_BUTTON3:
            if (notification == BN_CLICKED)
                Button3Click();
            return;
        case IDC_BUTTON4:
            if (notification == BN_CLICKED)
                Button4Click();
            return;
        case IDC_BUTTON5:
            if (notification == BN_CLICKED)
                Button5Click();
            return;
        case IDC_BUTTON6:
            if (notification == BN_CLICKED)
                Button6Click();
            return;
        case IDC_DRIVECOMBOBOX1:
            if (notification == CBN_SELCHANGE)
                if (const auto root = drive1_->chosenRoot())
                    showSourceDirectory(*root);
            return;
        case IDC_DIRECTORYLISTBOX1:
            if (notification == LBN_DBLCLK && directories1_->openSelected())
                files1_->setDirectory(directories1_->directory());
            return;
        case IDC_FILELISTBOX1:
            // A double click on a source file adds it, as "Add" does.
            if (notification == LBN_DBLCLK)
                Button1Click();
            return;
        case IDC_DRIVECOMBOBOX2:
            if (notification == CBN_SELCHANGE)
                if (const auto root = drive2_->chosenRoot())
                    showDestinationDirectory(*root);
            return;
        case IDC_DIRECTORYLISTBOX2:
            if (notification == LBN_DBLCLK && directories2_->openSelected()) {
                files2_->setDirectory(directories2_->directory());
                DirectoryListBox2Change();
            }
            return;
        default:
            return;
    }
}

void TForm1::followFolders() {
    // A tree whose folder went away is on its nearest parent now; its file
    // view lists that and says what went.
    const fs::path source = directories1_->directory();
    if (directories1_->follow()) {
        files1_->setDirectory(directories1_->directory());
        files1_->showFolderGone(source);
    }
    const fs::path destination = directories2_->directory();
    if (directories2_->follow()) {
        files2_->setDirectory(directories2_->directory());
        files2_->showFolderGone(destination);
        DirectoryListBox2Change();
    }
    files1_->follow();
    files2_->follow();
}

void TForm1::showSourceDirectory(const fs::path& directory) {
    if (directories1_->setDirectory(directory))
        files1_->setDirectory(directories1_->directory());
}

void TForm1::showDestinationDirectory(const fs::path& directory) {
    if (directories2_->setDirectory(directory)) {
        files2_->setDirectory(directories2_->directory());
        DirectoryListBox2Change();
    }
}

std::string TForm1::GetFileVersionText(const std::string& fileName) const {
    return qx::version::shownVersionText(fileName);
}

void TForm1::FormCreate() {
    form_.create(GetFileVersionText(qx::form::kExecutableFileName),
                 qx::win32::bytesOfDirectory(directories2_->directory()));
}

void TForm1::FormActivate() { form_.activate(); }

void TForm1::Button1Click() {
    form_.add(qx::win32::bytesOfDirectory(files1_->directory()), files1_->selectedName());
}

void TForm1::Button3Click() {
    form_.addAll(qx::win32::bytesOfDirectory(files1_->directory()), files1_->names());
}

void TForm1::Button4Click() {
    HWND queue = control(IDC_LISTBOX1);
    const LRESULT count = SendMessageW(queue, LB_GETSELCOUNT, 0, 0);
    std::vector<std::size_t> rows;
    if (count > 0) {
        std::vector<int> selected(static_cast<std::size_t>(count));
        const LRESULT got = SendMessageW(queue, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                         reinterpret_cast<LPARAM>(selected.data()));
        for (LRESULT i = 0; i < got; ++i)
            rows.push_back(static_cast<std::size_t>(selected[static_cast<std::size_t>(i)]));
    }
    form_.remove(std::move(rows));
}

void TForm1::Button6Click() { form_.removeAll(); }

void TForm1::Button2Click() { form_.convert(); }

void TForm1::Button5Click() { form_.cancel(); }

void TForm1::DirectoryListBox2Change() {
    form_.setDestination(qx::win32::bytesOfDirectory(directories2_->directory()));
}

void TForm1::Exit1Click() {
    // A run still going is cancelled and its worker waited for first.
    form_.endRunNow();
    if (window_)
        DestroyWindow(window_);
}

void TForm1::About2Click() {
    delete AboutBox;  // the window of the previous opening
    AboutBox = new TAboutBox;
    AboutBox->ShowModal(window_);
    FormActivate();
}

// --- FormView ---

void TForm1::setCaption(const std::string& text) { qx::win32::setWindowText(window_, text); }

void TForm1::clearLog() {
    SetWindowTextW(control(IDC_MEMO3), L"");
    logHasLines_ = false;
    logFollowing_.restart();
}

qx::form::LogView TForm1::logView() const {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_PAGE | SIF_POS | SIF_RANGE;
    if (!GetScrollInfo(control(IDC_MEMO3), SB_VERT, &bar))
        return {};
    // The bar counts lines: its range is the log's lines, its page the view's.
    return {bar.nPos, static_cast<long long>(bar.nPage), static_cast<long long>(bar.nMax) - bar.nMin + 1};
}

void TForm1::appendLog(const qx::form::LogLines& lines) {
    if (lines.empty())
        return;
    // The first line goes into the empty log; each further line, an empty
    // one too, starts a line of its own.
    std::wstring text = logHasLines_ ? L"\r\n" : L"";
    text += joinedLines(lines);
    HWND log = control(IDC_MEMO3);
    // Inserting the lines moves the caret to the end and the view to it.
    // That is where a view at the bottom goes anyway; a view the user moved
    // away gets its place and its caret back. Each of these costs the edit
    // control about as much as its whole text, so they are done only then.
    logFollowing_.viewMoved(logView());
    const bool follows = logFollowing_.following();
    const LRESULT first = SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0);
    DWORD selectionStart = 0, selectionEnd = 0;
    if (!follows)
        SendMessageW(log, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                     reinterpret_cast<LPARAM>(&selectionEnd));
    // Drawn once, when the lines are in and the view stands where it belongs.
    SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    const LRESULT end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    if (!follows) {
        SendMessageW(log, EM_SETSEL, selectionStart, selectionEnd);
        SendMessageW(log, EM_LINESCROLL, 0, first - SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    logHasLines_ = true;
}

void TForm1::sizeLabelToText(int id) {
    HWND label = control(id);
    const std::wstring text = widen(qx::win32::windowText(label));
    const SIZE size = qx::win32::textExtent(label, text);
    const auto design = std::find_if(std::begin(kControls), std::end(kControls),
                                     [id](const ControlDesign& each) { return each.id == id; });
    SetWindowPos(label, nullptr, 0, 0, std::max<LONG>(size.cx, qx::win32::scaledToDpi(design->width, dpi_)),
                 std::max<LONG>(size.cy, qx::win32::scaledToDpi(design->height, dpi_)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(label, nullptr, TRUE);
}

void TForm1::setStatus(const std::string& text) {
    qx::win32::setWindowText(control(IDC_LABEL3), qx::form::shownName(text));
    sizeLabelToText(IDC_LABEL3);
}

void TForm1::setCounter(const std::string& text) {
    qx::win32::setWindowText(control(IDC_LABEL4), text);
    sizeLabelToText(IDC_LABEL4);
}

void TForm1::showRunProgress(std::int64_t maximum, std::int64_t position) {
    const auto clampToInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
    };
    HWND bar = control(IDC_PROGRESSBAR2);
    SendMessageW(bar, PBM_SETRANGE32, 0, clampToInt(maximum));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(clampToInt(position), clampToInt(maximum))),
                 0);
}

void TForm1::showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    qx::win32::setGauge(control(IDC_GAUGE1), minimum, maximum, position);
}

void TForm1::relistDestination() {
    const fs::path destination = directories2_->directory();
    const bool moved = directories2_->relist();
    files2_->setDirectory(directories2_->directory());
    if (moved) {
        files2_->showFolderGone(destination);
        DirectoryListBox2Change();
    }
}

void TForm1::queueAppended(const std::vector<std::string>& paths) {
    HWND queue = control(IDC_LISTBOX1);
    std::vector<std::wstring> rows;
    rows.reserve(paths.size());
    std::size_t characters = 0;
    for (const std::string& path : paths) {
        rows.push_back(widen(qx::form::shownName(path)));
        characters += rows.back().size() + 1;
    }
    // Room for every row at once, and one redraw when they are all in: a
    // list that redraws after each row takes seconds for a folder of maps.
    SendMessageW(queue, LB_INITSTORAGE, rows.size(), characters * sizeof(wchar_t));
    SendMessageW(queue, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& row : rows)
        SendMessageW(queue, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SendMessageW(queue, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(queue, nullptr, TRUE);
}

void TForm1::queueRemoved(const std::vector<std::size_t>& rows) {
    HWND queue = control(IDC_LISTBOX1);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        SendMessageW(queue, LB_DELETESTRING, *row, 0);
}

void TForm1::queueCleared() { SendMessageW(control(IDC_LISTBOX1), LB_RESETCONTENT, 0, 0); }

void TForm1::setRunControlsEnabled(bool enabled) {
    if (!enabled) {
        // The focus waits on "Cancel operation", so that keys typed during
        // the run reach neither the disabled controls nor the log.
        focusBeforeRun_ = GetFocus();
        SetFocus(control(IDC_BUTTON5));
    }
    for (int id : kRunControls)
        EnableWindow(control(id), enabled);
    // The queue is the run's while it goes: Explorer shows that it takes no drop.
    DragAcceptFiles(control(IDC_LISTBOX1), enabled);
    if (enabled) {
        HWND back = focusBeforeRun_ && IsWindow(focusBeforeRun_) && IsWindowEnabled(focusBeforeRun_)
                        ? focusBeforeRun_
                        : control(IDC_BUTTON2);
        if (GetActiveWindow() == window_)
            SetFocus(back);
        else
            focusToRestore_ = back;  // for when the window is active again
    }
}

void TForm1::showError(const qx::form::RunErrorReport& report) {
    std::string text = report.text;
    if (!report.details.empty()) {
        text += "\n\n";
        text += report.details;
    }
    MessageBoxW(window_, widen(text).c_str(), widen(qx::form::kApplicationTitle).c_str(),
                MB_OK | MB_ICONSTOP);
}

void TForm1::runEnded() {}
