/*
 * Holds the tooltip texts of the main window's controls, paired with each control's name, and
 * picks the wastebasket name for the platform at compile time.
 */
#pragma once

#include <string_view>

#include "conversion/wastebasket_names.h"

namespace qx::form {

// The desktop's wastebasket by the name each platform gives it.
#ifdef _WIN32
#define QX_WASTEBASKET_NAME QX_RECYCLE_BIN_NAME
#else
// The macro is spliced between adjacent string literals below, so it must expand to a string
// literal.
#define QX_WASTEBASKET_NAME QX_TRASH_NAME
#endif

// What each control of the main window says of itself in its tooltip, by
// the control's name; both windows show these.
struct ToolTip {
    // Views over literals with static storage, valid for the whole program.
    std::string_view control;
    std::string_view text;
};

// Button2's text is built at compile time from literals and QX_WASTEBASKET_NAME, so each
// platform's build carries its own wording.
inline constexpr ToolTip kMainWindowToolTips[] = {
    {"DriveComboBox1", "The drive of the source directory"},
    {"DirectoryListBox1", "The source directory: double-click a folder, or press Enter, to open it"},
    {"FileListBox1",
     "The maps in the source directory: double-click one, or press Enter, to add it to the list"},
    {"Button1", "Add the selected map to the list of files to convert"},
    {"Button3", "Add every map of the source directory to the list"},
    {"DriveComboBox2", "The drive of the destination directory"},
    {"DirectoryListBox2",
     "The destination directory, where the converted maps go: double-click a folder, or press Enter, to open "
     "it"},
    {"FileListBox2", "The maps already in the destination directory"},
    {"ListBox1", "The maps to convert, in this order; drop .map files or folders here to add them"},
    {"ProgressBar2", "How many maps of the list the run has done"},
    {"Button2",
     "Convert every map of the list into the destination directory. A file that a converted map replaces, "
     "unless "
     "it is that same conversion already, "
     "goes to the " QX_WASTEBASKET_NAME " (where there is none, it stays beside it as NAME.~1~)"},
    {"Button4", "Remove the selected entries from the list"},
    {"Button6", "Empty the list and the log"},
    {"Memo3", "The log: what the run does, step by step"},
    {"Button5", "Stop the run; the map being converted is not written"},
    {"Gauge1", "How far the run has read the current map"},
};

}  // namespace qx::form
