/*
 * Creates one tooltip control owned by the main window and registers each control named in the
 * form's tooltip table as a tool, using that control's handle. addToolTips must run after the
 * controls exist. The handle it returns is the one relayToToolTips needs on each mouse message the
 * loop takes.
 */
#include "ui/win32/control_tool_tips.h"

#include <commctrl.h>

#include <string>

#include "ui/form/tool_tips.h"
#include "unicode/utf16_text.h"

#include "ui/win32/control_names.h"

namespace qx::win32 {
namespace {

// Wide enough for the longest text in two lines.
constexpr int kTipWidth = 420;

}  // namespace

HWND addToolTips(HWND window, HINSTANCE instance) {
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
    // If the tooltip control can't be made, no tools are added and the caller gets null.
    if (!tips)
        return nullptr;
    // Setting a maximum width turns on line wrapping, so a long tip breaks into lines instead of
    // running as one wide line.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips) {
        const auto id = controlNamed(tip.control);
        HWND control = id ? GetDlgItem(window, *id) : nullptr;
        // Tip names with no id, and ids the window has no control for, are skipped.
        if (!control)
            continue;
        std::wstring text = qx::unicode::widen(tip.text);
        TTTOOLINFOW tool{};
        // The size every version of the common controls takes.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // With TTF_IDISHWND, uId is the control's handle and the tip covers the control's whole
        // area, so no rectangle is needed.
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.hinst = instance;
        tool.lpszText = text.data();  // copied by the control
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return tips;
}

void relayToToolTips(HWND tips, const MSG& message) {
    switch (message.message) {
        // Only mouse moves and button presses are relayed; every other message, keyboard included,
        // is left alone.
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            SendMessageW(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
            return;
        default:
            return;
    }
}

}  // namespace qx::win32
