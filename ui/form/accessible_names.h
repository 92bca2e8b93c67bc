#pragma once

#include <string_view>

namespace qx::form {

// What a screen reader calls each focusable control of the main window that
// shows no caption of its own: the words of the label above it, without the
// colon (the drive selectors have none and are named for what they choose).
// Each control's description is its tooltip. The buttons are named by their
// captions.
struct AccessibleName {
    std::string_view control;
    std::string_view name;
    std::string_view label;  // the control's label, empty for none
};

inline constexpr AccessibleName kMainWindowAccessibleNames[] = {
    {"DriveComboBox1", "Source drive", ""},
    {"DirectoryListBox1", "Source directory", "Label5"},
    {"FileListBox1", "Source files", "Label7"},
    {"DriveComboBox2", "Destination drive", ""},
    {"DirectoryListBox2", "Destination directory", "Label6"},
    {"FileListBox2", "Destination files", "Label8"},
    {"ListBox1", "List of files to conversion", "Label1"},
    {"Memo3", "Log", "Label2"},
};

}  // namespace qx::form
