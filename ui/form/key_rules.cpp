#include "ui/form/key_rules.h"

namespace qx::form {
namespace {

using enum ControlKind;
using enum KeyAction;

struct KeyRule {
    ControlKind kind;
    Key key;
    KeyAction outsideARun;
    KeyAction duringARun;
};

// Enter presses the focused button, and elsewhere "Convert" unless the
// control has a use of its own for it; nothing that feeds a run acts while
// one goes. Escape never closes the window; Tab leaves every control.
constexpr KeyRule kRules[] = {
    {Button, Key::Enter, PressFocusedButton, PressFocusedButton},
    {DriveSelector, Key::Enter, PressConvert, Nothing},
    {DirectoryTree, Key::Enter, OpenDirectory, OpenDirectory},
    {SourceFiles, Key::Enter, AddSelectedSourceFile, Nothing},
    {DestinationFiles, Key::Enter, PressConvert, Nothing},
    {Queue, Key::Enter, PressConvert, Nothing},
    {Log, Key::Enter, LeaveToControl, LeaveToControl},

    {Queue, Key::Delete, RemoveSelectedRows, Nothing},

    {DestinationFiles, Key::SelectAll, SelectAll, SelectAll},
    {Queue, Key::SelectAll, SelectAll, Nothing},
    {Log, Key::SelectAll, SelectAll, SelectAll},
};

// What pressing a button does, by a key in its place: a repeat of a held
// key would press it again and again (start a run, cancel it, start the
// next).
constexpr bool pressesAButton(KeyAction action) {
    return action == PressFocusedButton || action == PressConvert || action == AddSelectedSourceFile ||
           action == RemoveSelectedRows;
}

KeyAction firstPressAction(ControlKind kind, Key key, bool runGoing) {
    switch (key) {
        case Key::Escape:
            return Nothing;
        // The menu bar's from every control; an Alt chord is never typed.
        case Key::MenuBar:
            return OpenMenuBar;
        case Key::CloseWindow:
            return CloseWindow;
        case Key::AltLetter:
            return Nothing;
        case Key::Tab:
            return FocusNext;
        case Key::ShiftTab:
            return FocusPrevious;
        default:
            break;
    }
    for (const KeyRule& rule : kRules)
        if (rule.kind == kind && rule.key == key)
            return runGoing ? rule.duringARun : rule.outsideARun;
    return LeaveToControl;
}

}  // namespace

Press KeyRepeats::pressed(int key, bool markedRepeat, std::uint64_t atMs) {
    // Events a program makes carry no time stamp, and say nothing by it.
    const bool atItsRelease =
        atMs != 0 && lastRelease_ && lastRelease_->key == key && lastRelease_->atMs == atMs;
    lastRelease_.reset();
    return markedRepeat || atItsRelease ? Press::Repeat : Press::First;
}

KeyAction keyAction(ControlKind kind, Key key, bool runGoing, Press press) {
    const KeyAction action = firstPressAction(kind, key, runGoing);
    if (press == Press::Repeat && (pressesAButton(action) || action == OpenMenuBar || action == CloseWindow))
        return Nothing;
    return action;
}

}  // namespace qx::form
