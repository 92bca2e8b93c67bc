#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

// Drives the windows on Windows' own controls as a user's input would reach
// them: window messages to their controls, and their message loop served
// on the test's thread.
namespace qx::testing {

using namespace std::chrono_literals;

// Serves the thread's pending messages, as the program's loop does (keys
// go to the main window first).
void serveMessages();
// Serves messages until `done` holds or the time is up; whether it held.
bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s);

// Real input, as a user's mouse and keyboard give it: the system queues it
// for the window under the pointer or with the focus, and the loop serves it.
// A left click at the middle of a control.
void clickOn(HWND control);
// Keys pressed together: each held down in turn, the last one pressed, then
// all let go (for Ctrl+A: {VK_CONTROL, 'A'}).
void pressKeys(const std::vector<WORD>& keys);
// A key held down: pressed, repeated `repeats` times as the keyboard
// repeats a held key (each a key-down with the key already down), let go.
// The modifiers given are held around it.
void holdKey(WORD key, int repeats, const std::vector<WORD>& modifiers = {});

// Watches the window thread `thread` from a thread of its own: once it is in
// a menu's loop (a menu bar or a menu taking the keys), Escape is pressed
// until it has left it. True when it came to one within the time.
std::future<bool> leaveMenuWhenEntered(DWORD thread, std::chrono::milliseconds limit = 10s);

std::string textOf(HWND window);
// A multi-line edit control's lines ("\r\n" between them).
std::vector<std::string> editLines(HWND edit);
std::vector<std::string> listItems(HWND listBox);
// A control's place in its parent's client area.
RECT placeInParent(HWND control);

// A top-level window of this process that another window's modal loop shows
// (an error box, a dialog): found by its class and title from a thread of
// its own, its texts read, then closed with the command given. The result is
// ready once it has been closed, or empty when it never came.
struct ShownWindow {
    HWND window = nullptr;
    std::vector<std::string> texts;  // of its child windows, in z-order
};
std::future<ShownWindow> closeWhenShown(const wchar_t* className, const wchar_t* title, WPARAM command,
                                        std::chrono::milliseconds limit = 30s);

}  // namespace qx::testing
