#include "directory_views.h"

#include <map_listing.h>
#include <windows_paths.h>
#include <working_directory.h>

#include <algorithm>
#include <system_error>

namespace qx::win32 {

namespace fs = std::filesystem;

namespace {

constexpr int kIndentPerLevel = 10;
constexpr int kTextInset = 4;

// Absolute and without "." or "..": the form a view shows and compares.
fs::path normalised(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    absolute = absolute.lexically_normal();
    // "C:\maps\" and "C:\maps" are one directory; a root keeps its separator.
    if (absolute.has_relative_path() && !absolute.has_filename())
        absolute = absolute.parent_path();
    return absolute;
}

bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Windows orders names without regard to case.
bool namedBefore(const fs::path& a, const fs::path& b) {
    const std::wstring& left = a.native();
    const std::wstring& right = b.native();
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_LESS_THAN;
}

std::vector<fs::path> subdirectoriesOf(const fs::path& directory) {
    std::vector<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            names.push_back(it->path().filename());
    }
    std::sort(names.begin(), names.end(), namedBefore);
    return names;
}

void addItem(HWND control, const std::wstring& text) {
    SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

std::string bytesOfDirectory(const fs::path& directory) { return qx::ui::bytesOf(directory); }

// --- DriveComboBox ---

void DriveComboBox::showVolumeOf(const fs::path& path) {
    SendMessageW(control_, CB_RESETCONTENT, 0, 0);
    roots_.clear();
    const std::wstring wanted = normalised(path).root_name().native();
    const DWORD drives = GetLogicalDrives();
    int selected = -1;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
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
        if (CompareStringOrdinal(root.c_str(), 2, wanted.c_str(), static_cast<int>(wanted.size()), TRUE) ==
            CSTR_EQUAL)
            selected = static_cast<int>(roots_.size());
        roots_.emplace_back(root);
    }
    SendMessageW(control_, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::optional<fs::path> DriveComboBox::chosenRoot() const {
    const LRESULT index = SendMessageW(control_, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR || static_cast<std::size_t>(index) >= roots_.size())
        return std::nullopt;
    return roots_[static_cast<std::size_t>(index)];
}

// --- DirectoryListBox ---

bool DirectoryListBox::setDirectory(const fs::path& path) {
    const fs::path wanted = normalised(path);
    if (!isDirectory(wanted))
        return false;
    const bool changed = wanted != directory_;
    directory_ = wanted;
    fill();
    return changed;
}

bool DirectoryListBox::openSelected() {
    const LRESULT index = SendMessageW(control_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || static_cast<std::size_t>(index) >= entries_.size())
        return false;
    return setDirectory(entries_[static_cast<std::size_t>(index)].path);
}

bool DirectoryListBox::relist() {
    fs::path existing = directory_;
    while (!isDirectory(existing) && existing.has_relative_path())
        existing = existing.parent_path();
    if (existing != directory_)
        return setDirectory(existing);
    fill();
    return false;
}

void DirectoryListBox::fill() {
    SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control_, LB_RESETCONTENT, 0, 0);
    entries_.clear();
    // From the root down to the current directory, one level each.
    std::vector<fs::path> chain;
    for (fs::path step = directory_;; step = step.parent_path()) {
        chain.push_back(step);
        if (!step.has_relative_path())
            break;
    }
    std::reverse(chain.begin(), chain.end());
    int level = 0;
    for (const fs::path& step : chain) {
        const std::wstring text = step.has_relative_path() ? step.filename().native() : step.native();
        addItem(control_, text);
        entries_.push_back({step, level++});
    }
    const int current = level - 1;
    for (const fs::path& name : subdirectoriesOf(directory_)) {
        addItem(control_, name.native());
        entries_.push_back({directory_ / name, level});
    }
    SendMessageW(control_, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control_, nullptr, TRUE);
}

void DirectoryListBox::draw(const DRAWITEMSTRUCT& item) const {
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = item.itemState & ODS_SELECTED;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int level = item.itemID < entries_.size() ? entries_[item.itemID].level : 0;
    const LRESULT length = SendMessageW(control_, LB_GETTEXTLEN, item.itemID, 0);
    std::wstring text(length == LB_ERR ? 0 : static_cast<std::size_t>(length) + 1, L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            SendMessageW(control_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()))));
    RECT textArea = item.rcItem;
    textArea.left += kTextInset + level * kIndentPerLevel;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item.rcItem);
}

// --- FileListBox ---

void FileListBox::setDirectory(const fs::path& path) {
    directory_ = normalised(path);
    names_ = qx::ui::listMaps(directory_);
    SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control_, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names_)
        addItem(control_, windows::widen(name));
    SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control_, nullptr, TRUE);
    // A run makes its temporary file in the directory listed last.
    qx::ui::enterWorkingDirectory(directory_);
}

std::optional<std::string> FileListBox::selectedName() const {
    const LRESULT index = SendMessageW(control_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || static_cast<std::size_t>(index) >= names_.size())
        return std::nullopt;
    // LB_GETCURSEL gives the caret in a view that has it but no selection.
    if (SendMessageW(control_, LB_GETSEL, static_cast<WPARAM>(index), 0) <= 0)
        return std::nullopt;
    return names_[static_cast<std::size_t>(index)];
}

}  // namespace qx::win32
