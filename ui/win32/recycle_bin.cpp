#include "ui/win32/recycle_bin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "unicode/utf16_text.h"

namespace qx::win32 {
namespace {

// The full path as the shell takes it: no "\\?\" form, so within MAX_PATH.
std::optional<std::wstring> shellPath(const std::string& path) {
    const std::wstring wide = unicode::widen(path);
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return std::wstring(full, length);
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// How many names the file under `path` has; 0 when it cannot be opened.
DWORD namesOf(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known ? info.nNumberOfLinks : 0;
}

// COM for the shell on the calling thread, once for its life: the run's
// worker bins one map after another.
void initialiseCom() {
    thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)com;
}

// The shell's delete with undo, asking nothing and showing nothing.
bool shellRecycle(const std::wstring& path) {
    initialiseCom();
    std::wstring from = path;
    from.push_back(L'\0');  // the list ends with two
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

}  // namespace

// Removable and network drives have no Recycle Bin.
bool RecycleBin::onFixedDrive(const std::wstring& folder) {
    const std::lock_guard lock(lastFolderMutex_);
    if (folder != lastFolder_) {
        wchar_t root[MAX_PATH];
        lastFolderOnFixedDrive_ =
            GetVolumePathNameW(folder.c_str(), root, MAX_PATH) && GetDriveTypeW(root) == DRIVE_FIXED;
        lastFolder_ = folder;
    }
    return lastFolderOnFixedDrive_;
}

bool RecycleBin::sendToWastebasket(const std::string& path) {
    const auto file = shellPath(path);
    if (!file || !onFixedDrive(file->substr(0, file->find_last_of(L'\\') + 1)))
        return false;
    // Without a second name there is no way back from a delete for good.
    const std::wstring guard = *file + L".qx2qx1-guard";
    if (!CreateHardLinkW(guard.c_str(), file->c_str(), nullptr))
        return false;
    const DWORD names = namesOf(guard);
    shellRecycle(*file);
    if (exists(*file)) {
        // Not taken: it stays beside the new map.
        DeleteFileW(guard.c_str());
        return false;
    }
    // Moved into the bin, its name there stands for the one it had here.
    if (names >= 2 && namesOf(guard) == names) {
        DeleteFileW(guard.c_str());
        return true;
    }
    // Deleted for good: back under its own name.
    MoveFileW(guard.c_str(), file->c_str());
    return false;
}

}  // namespace qx::win32
