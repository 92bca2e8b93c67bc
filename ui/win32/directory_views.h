#pragma once

#include <windows.h>

#include "ui/form/directory_rows.h"
#include "ui/form/map_listing.h"
#include "conversion/windows_handle.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qx::win32 {

// The classic drive, directory and file views over standard controls. Each
// wraps a control the window made; the window passes on the control's
// notifications and acts on what the view reports.

// The drive letters of the machine, as "c: [label]".
class DriveComboBox {
public:
    explicit DriveComboBox(HWND control) : control_(control) {}

    // Lists the drives again and selects the one holding `path`.
    void showVolumeOf(const std::filesystem::path& path);
    // The root of the drive now chosen.
    std::optional<std::filesystem::path> chosenRoot() const;

private:
    HWND control_;
    std::vector<std::filesystem::path> roots_;
};

// The directory tree, drawn from the form's directory rows: the current
// directory's path from its root, one level per component, then its
// subdirectories one level further in, names of any bytes. Opening an entry
// (double click, Enter) makes it current.
class DirectoryListBox {
public:
    explicit DirectoryListBox(HWND control) : control_(control) {}

    // Empty when the tree shows no directory (the start folder is gone).
    const std::filesystem::path& directory() const { return directory_; }
    // Makes `path` current, if it is a directory (an empty path shows that
    // there is none); true when that changed it.
    bool setDirectory(const std::filesystem::path& path);
    // The entry at the caret made current; true when that changed it.
    bool openSelected();
    // Lists again; a directory that has gone gives way to its nearest
    // existing parent (true when that changed it).
    bool relist();
    // Lists again if subfolders came or went or the directory itself went
    // away (then as relist() does: true when the directory changed). Never
    // waits.
    bool follow();
    // WM_DRAWITEM: each entry indented by its level.
    void draw(const DRAWITEMSTRUCT& item) const;

private:
    void fill();

    HWND control_;
    std::filesystem::path directory_;
    bool shown_ = false;
    std::vector<qx::form::DirectoryRow> rows_;
    qx::conversion::windows::ChangeNotificationHandle change_;  // subfolders of directory_
};

// The maps of a directory, sorted by name. Listing a directory makes it the
// process's working directory, where a run makes its temporary file. The view
// follows its folder: the system tells it when names there change, and
// follow(), called from the message loop's timer, lists it again with the
// selection kept on the names still there.
class FileListBox {
public:
    explicit FileListBox(HWND control) : control_(control) {}

    const std::filesystem::path& directory() const { return directory_; }
    void setDirectory(const std::filesystem::path& path);
    // Lists again, as choosing the directory does; the selection stays.
    void relist();
    // Lists again if the folder's names changed since; true when the list did.
    // Never waits.
    bool follow();

    // The folder this view showed before went away: a row says so, until
    // the view lists another folder.
    void showFolderGone(const std::filesystem::path& folder);

    // The names as the file system spells them (UTF-8), in list order.
    const std::vector<std::string>& names() const { return names_; }
    // The selected file of a single-selection view.
    std::optional<std::string> selectedName() const;

private:
    void show(qx::form::MapList list);
    void watch();
    // The rows above the names: a row saying a folder is gone, or none.
    std::size_t noteRows() const { return folderGone_ || goneBefore_ ? 1 : 0; }

    HWND control_;
    std::filesystem::path directory_;
    std::vector<std::string> names_;
    std::optional<std::string> folderGone_;  // the row for this view's own folder
    std::optional<std::string> goneBefore_;  // the row for the folder shown before
    qx::conversion::windows::ChangeNotificationHandle change_;
};

// A path as the form logic spells it (UTF-8, Windows' separators).
std::string bytesOfDirectory(const std::filesystem::path& directory);

}  // namespace qx::win32
