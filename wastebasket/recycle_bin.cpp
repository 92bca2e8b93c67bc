#include "wastebasket/recycle_bin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "conversion/log_texts.h"
#include "unicode/utf16_text.h"
#include "wastebasket/system_wastebasket.h"

namespace qx::wastebasket {
namespace {

namespace text = conversion::text;
using conversion::Binning;
using conversion::WastebasketKind;

Binning refused(std::string_view reason) {
    return {false, text::wastebasketRefused(WastebasketKind::RecycleBin, reason)};
}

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

// Whether the file may be moved or deleted now: not while another program
// holds it open without sharing that, which would leave the guard's name
// undeletable too.
bool mayBeMoved(const std::wstring& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// COM for the shell on the calling thread, once for its life: a run bins
// one map after another on one thread.
void initialiseCom() {
    thread_local const HRESULT com =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)com;
}

// The shell's delete with undo, asking nothing and showing nothing: 0, or
// the shell's error.
int shellRecycle(const std::wstring& path) {
    initialiseCom();
    std::wstring from = path;
    from.push_back(L'\0');  // the list ends with two
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = SHFileOperationW(&operation);
    return result == 0 && operation.fAnyOperationsAborted ? ERROR_CANCELLED : result;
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

Binning RecycleBin::sendToWastebasket(const std::string& path, const std::string& /*originalPath*/) {
    const auto file = shellPath(path);
    if (!file)
        return refused("its path is longer than the Recycle Bin takes");
    if (!onFixedDrive(file->substr(0, file->find_last_of(L'\\') + 1)))
        return {false, text::noWastebasketFor(WastebasketKind::RecycleBin)};
    if (!mayBeMoved(*file))
        return refused("another program holds it open");
    // Without a second name there is no way back from a delete for good.
    const std::wstring guard = *file + L".qx2qx1-guard";
    if (!CreateHardLinkW(guard.c_str(), file->c_str(), nullptr))
        return refused("the drive cannot give it the second name that guards it meanwhile");
    const DWORD names = namesOf(guard);
    const int shellError = shellRecycle(*file);
    if (exists(*file)) {
        DeleteFileW(guard.c_str());
        return refused("the shell's error " + std::to_string(shellError));
    }
    // Moved into the bin, its name there stands for the one it had here.
    if (names >= 2 && namesOf(guard) == names) {
        DeleteFileW(guard.c_str());
        return {true, {}};
    }
    // Deleted for good: back under its name.
    MoveFileW(guard.c_str(), file->c_str());
    return refused("it would have been deleted for good");
}

std::unique_ptr<conversion::Wastebasket> systemWastebasket() { return std::make_unique<RecycleBin>(); }

}  // namespace qx::wastebasket
