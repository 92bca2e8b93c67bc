#pragma once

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

// What `key` does on a control of `kind`, outside or during a run. Both
// windows ask here, so that a key means the same in each. A held key acts
// once: its repeats press no button and start no run.
KeyAction keyAction(ControlKind kind, Key key, bool runGoing, Press press);

}  // namespace qx::form
