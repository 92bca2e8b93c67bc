/*
 * Maps the control names used in the form's tables to the main window's dialog ids, so that code
 * working from those tables can find the Win32 controls with GetDlgItem.
 */
#pragma once

#include <optional>
#include <string_view>

#include "ui/win32/unit1_ids.h"

namespace qx::win32 {

// The main window's controls by the names both windows give them, for the
// form's tables that go by name (the tooltips).
struct NamedControl {
    std::string_view name;
    int id;
};

// The first entry with a matching name wins, so each name should appear once.
inline constexpr NamedControl kNamedControls[] = {
    {"Label1", IDC_LABEL1},
    {"Label2", IDC_LABEL2},
    {"Label3", IDC_LABEL3},
    {"Label4", IDC_LABEL4},
    {"Label5", IDC_LABEL5},
    {"Label6", IDC_LABEL6},
    {"Label7", IDC_LABEL7},
    {"Label8", IDC_LABEL8},
    {"Button1", IDC_BUTTON1},
    {"Button2", IDC_BUTTON2},
    {"Button3", IDC_BUTTON3},
    {"Button4", IDC_BUTTON4},
    {"Button5", IDC_BUTTON5},
    {"Button6", IDC_BUTTON6},
    {"DriveComboBox1", IDC_DRIVECOMBOBOX1},
    {"DriveComboBox2", IDC_DRIVECOMBOBOX2},
    {"DirectoryListBox1", IDC_DIRECTORYLISTBOX1},
    {"DirectoryListBox2", IDC_DIRECTORYLISTBOX2},
    {"FileListBox1", IDC_FILELISTBOX1},
    {"FileListBox2", IDC_FILELISTBOX2},
    {"ListBox1", IDC_LISTBOX1},
    {"ProgressBar2", IDC_PROGRESSBAR2},
    {"Memo3", IDC_MEMO3},
    {"Gauge1", IDC_GAUGE1},
};

// Searches the table in order for an exact, case-sensitive match. An unknown name gives nullopt,
// and the callers skip it. Being constexpr, it can also run at compile time.
constexpr std::optional<int> controlNamed(std::string_view name) {
    for (const NamedControl& control : kNamedControls)
        if (control.name == name)
            return control.id;
    return std::nullopt;
}

}  // namespace qx::win32
