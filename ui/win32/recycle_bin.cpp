#include "ui/win32/recycle_bin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "conversion/log_texts.h"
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

// The root of the volume the file lies on, when it is a local fixed drive
// (removable and network drives have no Recycle Bin).
std::optional<std::wstring> fixedDriveRoot(const std::wstring& path) {
    wchar_t root[MAX_PATH];
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH) || GetDriveTypeW(root) != DRIVE_FIXED)
        return std::nullopt;
    return std::wstring(root);
}

std::optional<long long> itemsInBin(const std::wstring& root) {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    if (FAILED(SHQueryRecycleBinW(root.c_str(), &info)))
        return std::nullopt;
    return info.i64NumItems;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The shell's delete with undo, asking nothing and showing nothing.
bool shellRecycle(const std::wstring& path) {
    std::wstring from = path;
    from.push_back(L'\0');  // the list ends with two
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const bool done = SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
    if (SUCCEEDED(com))
        CoUninitialize();
    return done;
}

}  // namespace

conversion::Binning RecycleBin::sendToWastebasket(const std::string& path, const std::string& /*originalPath*/) {
    const conversion::Binning refused{
        false, conversion::text::noWastebasketFor(conversion::WastebasketKind::RecycleBin)};
    const auto file = shellPath(path);
    if (!file)
        return refused;
    const auto root = fixedDriveRoot(*file);
    if (!root)
        return refused;
    // Without a second name there is no way back from a delete for good.
    const std::wstring guard = *file + L".qx2qx1-guard";
    if (!CreateHardLinkW(guard.c_str(), file->c_str(), nullptr))
        return refused;
    const auto before = itemsInBin(*root);
    const bool recycled = shellRecycle(*file) && !exists(*file);
    const auto after = itemsInBin(*root);
    if (recycled && before && after && *after > *before) {
        DeleteFileW(guard.c_str());
        return {true, {}};
    }
    // Not binned, or not surely: the file stays beside the new map.
    if (exists(*file))
        DeleteFileW(guard.c_str());
    else
        MoveFileW(guard.c_str(), file->c_str());
    return refused;
}

}  // namespace qx::win32
