/*
 * Runs the drive, directory and file views over standard controls, while the form's functions
 * compute what they list. DirectoryListBox and FileListBox each keep their directory, the rows
 * they show and a change notification handle. setDirectory lists the directory and starts watching
 * it. follow() is polled from the loop, checks the handle without waiting, and lists again only
 * when something changed. FileListBox can put one note row above the names, so its control indices
 * are offset by noteRows() throughout.
 */
#include "ui/win32/directory_views.h"

#include "ui/form/map_listing.h"
#include "ui/form/shown_name.h"
#include "unicode/utf16_text.h"
#include "ui/form/working_directory.h"

#include "ui/win32/window_dpi.h"

#include <algorithm>
#include <system_error>

namespace qx::win32 {

namespace fs = std::filesystem;

namespace {

// In pixels at 96 DPI, scaled to the view's.
constexpr int kIndentPerLevel = 10;
// Gap before the text of a level-0 row; a level-2 row starts 4 + 2 × 10 = 24 pixels in at 96 DPI,
// before scaling to the view's DPI.
constexpr int kTextInset = 4;

void addItem(HWND control, const std::wstring& text) {
    SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

std::string bytesOfDirectory(const fs::path& directory) { return qx::form::bytesOf(directory); }

// --- DriveComboBox ---

void DriveComboBox::showVolumeOf(const fs::path& path) {
    // The list is rebuilt from scratch on each call, so drives added or removed since the last
    // call show up. roots_ stays index for index with the combo items.
    SendMessageW(control_, CB_RESETCONTENT, 0, 0);
    roots_.clear();
    const std::wstring wanted = qx::form::normalisedDirectory(path).root_name().native();
    const DWORD drives = GetLogicalDrives();
    int selected = -1;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        // GetLogicalDrives sets bit 0 for A, bit 2 for C, and so on; a mask of 0b1100 lists C and
        // D only.
        if (!(drives & (1u << (letter - L'A'))))
            continue;
        const std::wstring root = std::wstring(1, letter) + L":\\";
        std::wstring text = std::wstring(1, static_cast<wchar_t>(towlower(letter))) + L":";
        wchar_t label[MAX_PATH + 1] = L"";
        // A removable drive without a medium has no label and is still listed.
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) &&
            label[0] != L'\0')
            text += std::wstring(L" [") + label + L"]";
        SetErrorMode(oldMode);
        SendMessageW(control_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Compares the first two characters, the letter and the colon, with the wanted root name,
        // ignoring case. A path whose root name matches no drive leaves selected at -1, and
        // CB_SETCURSEL with -1 leaves nothing chosen.
        if (CompareStringOrdinal(root.c_str(), 2, wanted.c_str(), static_cast<int>(wanted.size()), TRUE) ==
            CSTR_EQUAL)
            selected = static_cast<int>(roots_.size());
        roots_.emplace_back(root);
    }
    SendMessageW(control_, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::optional<fs::path> DriveComboBox::chosenRoot() const {
    const LRESULT index = SendMessageW(control_, CB_GETCURSEL, 0, 0);
    // CB_ERR, when nothing is chosen, gives nullopt, as does an index past roots_.
    if (index == CB_ERR || static_cast<std::size_t>(index) >= roots_.size())
        return std::nullopt;
    return roots_[static_cast<std::size_t>(index)];
}

// --- DirectoryListBox ---

bool DirectoryListBox::setDirectory(const fs::path& path) {
    const fs::path wanted = qx::form::normalisedDirectory(path);
    std::error_code error;
    // An empty path is accepted and shows no directory. A path that isn't a directory, or can't be
    // checked, changes nothing and returns false.
    if (!wanted.empty() && !fs::is_directory(wanted, error))
        return false;
    // shown_ makes the first call count as a change, even when the path equals the initial empty
    // directory_.
    const bool changed = wanted != directory_ || !shown_;
    directory_ = wanted;
    shown_ = true;
    // The old handle is closed before the new directory is watched. Only subfolder names directly
    // under it are watched, not the tree below.
    change_.reset();
    if (!directory_.empty())
        change_.reset(FindFirstChangeNotificationW(directory_.c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME));
    fill();
    return changed;
}

bool DirectoryListBox::openSelected() {
    const LRESULT index = SendMessageW(control_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || static_cast<std::size_t>(index) >= rows_.size())
        return false;
    const qx::form::DirectoryRow& row = rows_[static_cast<std::size_t>(index)];
    // Note rows never open. The result is setDirectory's, so reopening the current directory gives
    // false.
    return row.kind != qx::form::DirectoryRow::Kind::Note && setDirectory(row.path);
}

bool DirectoryListBox::relist() {
    // If C:\a\b is current and b has been deleted, this gives C:\a (when it exists), and
    // setDirectory then reports the change.
    const fs::path existing = qx::form::nearestExistingDirectory(directory_);
    if (existing != directory_)
        return setDirectory(existing);
    fill();
    return false;
}

bool DirectoryListBox::follow() {
    if (directory_.empty())
        return false;
    // A vanished directory is checked on every call because its watch does not report the
    // directory itself going away.
    if (qx::form::nearestExistingDirectory(directory_) != directory_)
        return relist();
    // A zero timeout makes this a poll; no signal means no subfolder name changed.
    if (!change_ || WaitForSingleObject(change_.get(), 0) != WAIT_OBJECT_0)
        return false;
    // The notification is re-armed before the rows are read, so a change during the listing
    // signals again.
    FindNextChangeNotification(change_.get());
    // A signal that leaves the same rows causes no redraw; the rows are read once here and again
    // by fill().
    if (qx::form::directoryRows(directory_).rows != rows_)
        fill();
    return false;
}

void DirectoryListBox::fill() {
    // Redraw is off while the rows are replaced, to avoid flicker; it is turned back on and the
    // control invalidated at the end.
    SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control_, LB_RESETCONTENT, 0, 0);
    const qx::form::DirectoryRows tree = qx::form::directoryRows(directory_);
    rows_ = tree.rows;
    for (const qx::form::DirectoryRow& row : rows_)
        addItem(control_, unicode::widen(row.text));
    // With no directory, nothing is selected; otherwise tree.current is the row of the current
    // directory.
    if (!directory_.empty())
        SendMessageW(control_, LB_SETCURSEL, static_cast<WPARAM>(tree.current), 0);
    SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control_, nullptr, TRUE);
}

void DirectoryListBox::draw(const DRAWITEMSTRUCT& item) const {
    // An itemID of -1 comes for an empty list box, which has no row to draw.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = item.itemState & ODS_SELECTED;
    // Greyed while it takes no input (during a run), the selection too.
    const bool disabled = item.itemState & ODS_DISABLED;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem,
             GetSysColorBrush(disabled ? (selected ? COLOR_BTNFACE : COLOR_WINDOW)
                                       : (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
    // A row index past rows_ is drawn at level 0 rather than read out of range.
    const int level = item.itemID < rows_.size() ? rows_[item.itemID].level : 0;
    const LRESULT length = SendMessageW(control_, LB_GETTEXTLEN, item.itemID, 0);
    // One extra character is allocated for the terminator LB_GETTEXT writes, and the resize then
    // trims the string to the length it returns.
    std::wstring text(length == LB_ERR ? 0 : static_cast<std::size_t>(length) + 1, L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            SendMessageW(control_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()))));
    RECT textArea = item.rcItem;
    textArea.left += scaledToDpi(kTextInset + level * kIndentPerLevel, dpiOfWindow(control_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item.rcItem);
}

// --- FileListBox ---

void FileListBox::setDirectory(const fs::path& path) {
    const fs::path wanted = qx::form::normalisedDirectory(path);
    // The same directory keeps its rows, selection and note rows, which is how relisting keeps the
    // selection.
    if (wanted != directory_) {
        SendMessageW(control_, LB_RESETCONTENT, 0, 0);  // another folder starts with nothing selected
        names_.clear();
        folderGone_.reset();
        // The note about the folder shown before is cleared only here, so it lasts until another
        // folder is listed.
        goneBefore_.reset();
    }
    directory_ = wanted;
    // Watching starts before the listing, so a change made during the listing is still signalled.
    watch();
    relist();
}

void FileListBox::relist() {
    show(directory_.empty() ? qx::form::MapList() : qx::form::mapList(directory_));
    // A run makes its temporary file in the directory listed last.
    if (!directory_.empty())
        qx::form::enterWorkingDirectory(directory_);
}

void FileListBox::watch() {
    change_.reset();
    if (!directory_.empty())
        change_.reset(FindFirstChangeNotificationW(directory_.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
}

// Shows the same names again with the note row on top; show() keeps the selection by name.
void FileListBox::showFolderGone(const fs::path& folder) {
    goneBefore_ = qx::form::goneFolderRow(folder);
    show({names_, folderGone_});
}

bool FileListBox::follow() {
    if (directory_.empty())
        return false;
    // A folder that goes away sends no notice of its own: it is looked at
    // each time.
    std::error_code error;
    const bool gone = !fs::is_directory(directory_, error);
    // While the folder stays present, or stays gone, only a signalled notification leads to a
    // relist, and a gone folder is not relisted at all. A switch either way lists at once; when
    // the folder vanishes, the note mapList returns becomes folderGone_.
    if (gone == folderGone_.has_value()) {
        if (gone || !change_ || WaitForSingleObject(change_.get(), 0) != WAIT_OBJECT_0)
            return false;
        FindNextChangeNotification(change_.get());
    }
    qx::form::MapList list = qx::form::mapList(directory_);
    if (list.names == names_ && list.note == folderGone_)
        return false;  // a file that is no map came or went
    show(std::move(list));
    return true;
}

void FileListBox::show(qx::form::MapList list) {
    // A multiple-selection view keeps every selected name that is still listed; a single-selection
    // view uses LB_SETCURSEL instead.
    const bool multiple = GetWindowLongW(control_, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
    std::vector<std::string> selected;
    // Selection, caret and top row are read before the reset, with the indices shifted past the
    // current note row.
    for (std::size_t name = 0; name < names_.size(); ++name)
        if (SendMessageW(control_, LB_GETSEL, name + noteRows(), 0) > 0)
            selected.push_back(names_[name]);
    // With a note row and the caret on control row 3, this gives 2, so current becomes names_[2];
    // a caret on the note row gives -1 and no name.
    const LRESULT caret = SendMessageW(control_, LB_GETCARETINDEX, 0, 0) - static_cast<LRESULT>(noteRows());
    const std::string current = caret >= 0 && static_cast<std::size_t>(caret) < names_.size()
                                    ? names_[static_cast<std::size_t>(caret)]
                                    : "";
    // The top row is put back after refilling so the view keeps its scroll position.
    const LRESULT top = SendMessageW(control_, LB_GETTOPINDEX, 0, 0);

    names_ = std::move(list.names);
    folderGone_ = std::move(list.note);
    SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control_, LB_RESETCONTENT, 0, 0);
    // There is at most one note row, and this view's own gone folder takes precedence over the
    // folder shown before.
    if (const auto& note = folderGone_ ? folderGone_ : goneBefore_)
        addItem(control_, unicode::widen(*note));
    for (const std::string& name : names_)
        addItem(control_, unicode::widen(qx::form::shownName(name)));
    // The names still there stay selected.
    for (std::size_t name = 0; name < names_.size(); ++name) {
        const std::size_t row = name + noteRows();
        const bool wasSelected = std::find(selected.begin(), selected.end(), names_[name]) != selected.end();
        if (wasSelected)
            SendMessageW(control_, multiple ? LB_SETSEL : LB_SETCURSEL, multiple ? TRUE : row,
                         multiple ? static_cast<LPARAM>(row) : 0);
        // Only a multiple-selection view needs its caret restored, because LB_SETCURSEL already
        // moves the caret in a single one.
        if (multiple && names_[name] == current)
            SendMessageW(control_, LB_SETCARETINDEX, row, FALSE);
    }
    if (top != LB_ERR)
        SendMessageW(control_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control_, nullptr, TRUE);
}

std::optional<std::string> FileListBox::selectedName() const {
    const LRESULT index = SendMessageW(control_, LB_GETCURSEL, 0, 0);
    // Gives nullopt when nothing is selected, when the selection is the note row, or when the
    // index is past the names.
    if (index == LB_ERR || static_cast<std::size_t>(index) < noteRows() ||
        static_cast<std::size_t>(index) - noteRows() >= names_.size())
        return std::nullopt;
    // LB_GETCURSEL gives the caret in a view that has it but no selection.
    if (SendMessageW(control_, LB_GETSEL, static_cast<WPARAM>(index), 0) <= 0)
        return std::nullopt;
    return names_[static_cast<std::size_t>(index) - noteRows()];
}

}  // namespace qx::win32
