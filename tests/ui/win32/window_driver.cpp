/*
 * Drives the programs' windows as a user would, for UI tests: mouse and key input is injected with
 * SendInput, then this thread's queue is pumped so windows served on it react before the test
 * looks. Readers turn edit text, list box items and child window texts into narrow strings. Two
 * helpers poll from a separate std::async thread, since a menu or dialog holds the calling thread
 * in its modal loop; they wait for it to appear, then dismiss it.
 */
#include "tests/ui/win32/window_driver.h"

#include "unicode/utf16_text.h"

#include "ui/win32/Unit1.h"

#include <thread>

namespace qx::testing {

// Drains every message already queued for this thread without blocking, handing each to
// ServeMessage, and returns once the queue is empty.
void serveMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ServeMessage(message);
}

bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done is checked after each pump and before the deadline, so a condition already met returns
    // true at once, and one last check follows the deadline.
    for (;;) {
        serveMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Sleeps at most 10 ms but wakes early when input reaches this thread's queue, so the loop
        // neither spins nor lags.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {

void send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput only queues the events; pumping here lets windows on this thread handle them
    // before the caller checks.
    serveMessages();
}

INPUT mouse(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    return input;
}

INPUT keyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // Supplies the scan code too, for receivers that read it rather than the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

void clickOn(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    // Absolute positions run from 0 to 65535 across the screen.
    const LONG x = (place.left + place.right) / 2 * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    const LONG y = (place.top + place.bottom) / 2 * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    // Move, press and release go in one call so no other input lands between them.
    send({mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y), mouse(MOUSEEVENTF_LEFTDOWN),
          mouse(MOUSEEVENTF_LEFTUP)});
}

// Presses in order and releases in reverse, so {VK_CONTROL, 'S'} becomes Ctrl down, S down, S up,
// Ctrl up.
void pressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD each : keys)
        inputs.push_back(keyInput(each, false));
    for (auto each = keys.rbegin(); each != keys.rend(); ++each)
        inputs.push_back(keyInput(*each, true));
    send(std::move(inputs));
}

void holdKey(WORD key, int repeats, const std::vector<WORD>& modifiers) {
    std::vector<INPUT> inputs;
    for (WORD each : modifiers)
        inputs.push_back(keyInput(each, false));
    // Sends repeats + 1 downs before a single up, as auto-repeat would; repeats 0 is one plain
    // press.
    for (int i = 0; i <= repeats; ++i)
        inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
    for (auto each = modifiers.rbegin(); each != modifiers.rend(); ++each)
        inputs.push_back(keyInput(*each, true));
    send(std::move(inputs));
}

std::future<bool> leaveMenuWhenEntered(DWORD thread, std::chrono::milliseconds limit) {
    return std::async(std::launch::async, [thread, limit] {
        const auto inMenu = [thread] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE);
        };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Polls every 10 ms for the thread to enter menu mode; false if it never does before
        // limit.
        while (!inMenu()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        // Escape closes one menu level at a time, so it repeats while menu mode lasts, at most 50
        // times; true is returned even if the menu outlives them.
        for (int tries = 0; inMenu() && tries < 50; ++tries) {
            INPUT escape[] = {keyInput(VK_ESCAPE, false), keyInput(VK_ESCAPE, true)};
            SendInput(2, escape, sizeof(INPUT));
            std::this_thread::sleep_for(50ms);
        }
        return true;
    });
}

std::string textOf(HWND window) {
    // One extra character leaves room for the terminating null; the resize keeps only what was
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return unicode::narrow(text);
}

std::vector<std::string> editLines(HWND edit) {
    const std::string text = textOf(edit);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        // When no CRLF remains, end - start wraps and substr takes the rest, so "a\r\nb" yields
        // "a", "b" and "a\r\n" yields "a", "".
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    // Empty text yields no lines rather than one empty line.
    if (lines.size() == 1 && lines[0].empty())
        lines.clear();
    return lines;
}

std::vector<std::string> listItems(HWND listBox) {
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(listBox, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(unicode::narrow(item));
    }
    return items;
}

RECT placeInParent(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    // Converts both corners from screen to the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::future<ShownWindow> closeWhenShown(const wchar_t* className, const wchar_t* title, WPARAM command,
                                        std::chrono::milliseconds limit) {
    return std::async(std::launch::async, [className, title, command, limit] {
        ShownWindow shown;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Shown only once its window procedure has set it up.
        while (!(shown.window = FindWindowW(className, title)) || !IsWindowVisible(shown.window)) {
            if (std::chrono::steady_clock::now() > deadline)
                return shown;
            std::this_thread::sleep_for(10ms);
        }
        // Its texts are read through its own thread, which serves them from its modal loop.
        for (HWND child = GetWindow(shown.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            shown.texts.push_back(textOf(child));
        // Posted rather than sent so this thread never waits on the dialog's procedure; it then
        // waits for the window to go or the deadline to pass.
        PostMessageW(shown.window, WM_COMMAND, command, 0);
        while (IsWindow(shown.window) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return shown;
    });
}

}  // namespace qx::testing
