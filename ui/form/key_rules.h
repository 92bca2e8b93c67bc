#pragma once

#include <cstdint>
#include <optional>

namespace qx::form {

// The kinds of control in the main window, as the keyboard sees them.
enum class ControlKind {
    Button,
    DriveSelector,
    DirectoryTree,
    SourceFiles,       // FileListBox1
    DestinationFiles,  // FileListBox2
    Queue,             // ListBox1
    Log,               // Memo3
};

// The keys the window gives a meaning of its own. Every other key is the
// focused control's.
enum class Key {
    Enter,
    Escape,
    Tab,
    ShiftTab,
    Delete,
    SelectAll,    // Ctrl+A
    MenuBar,      // F10, or Alt pressed and let go alone
    CloseWindow,  // Alt+F4
    AltLetter,    // Alt with a letter or digit that no menu took as its mnemonic
};

// What a key does. The window takes the key unless it is left to the control.
enum class KeyAction {
    LeaveToControl,  // the control's own handling (a new line in the log)
    Nothing,         // taken, and nothing happens
    PressFocusedButton,
    PressConvert,
    AddSelectedSourceFile,
    OpenDirectory,  // the tree's selected entry
    RemoveSelectedRows,
    SelectAll,  // rows of a list, text of the log
    FocusNext,
    FocusPrevious,
    OpenMenuBar,
    CloseWindow,
};

// How a key-down came: pressed, or repeated by the keyboard while held.
enum class Press { First, Repeat };

// Tells a held key's repeats from new presses where the toolkit does not
// mark every repeat: X11 repeats a held key as a release and a press with
// one time stamp, and Qt marks such a pair only when both have come in by
// the time it looks. A finger takes far longer than a millisecond.
class KeyRepeats {
public:
    // A key (by the toolkit's code) was let go at `atMs`, its event's time.
    void released(int key, std::uint64_t atMs) { lastRelease_ = Release{key, atMs}; }
    // A key-down: a repeat when the toolkit says so, or when it comes the
    // moment its key was let go (a time stamp of 0 is none).
    Press pressed(int key, bool markedRepeat, std::uint64_t atMs);

private:
    struct Release {
        int key;
        std::uint64_t atMs;
    };
    std::optional<Release> lastRelease_;
};

// What `key` does on a control of `kind`, outside or during a run. Both
// windows ask here, so that a key means the same in each. A held key acts
// once: its repeats press no button and start no run.
KeyAction keyAction(ControlKind kind, Key key, bool runGoing, Press press);

}  // namespace qx::form
