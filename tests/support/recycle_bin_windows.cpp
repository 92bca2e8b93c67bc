/*
 * Lists the shell's Recycle Bin and, under Wine, points it at a trash folder of the tests' own.
 * wineTrash() does its work once per process and keeps the answer in a static. recycleBinItems()
 * opens the Recycle Bin folder through COM and reads two detail columns for each item.
 */
#include "tests/support/recycle_bin.h"

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include "tests/support/scratch_directory.h"
#include "unicode/utf16_text.h"

namespace qx::testing {
namespace {

template <typename Interface>
struct Released {
    Interface* pointer = nullptr;
    // Releases the held interface when the holder leaves scope; a null pointer, left by a call
    // that failed, is skipped.
    ~Released() {
        if (pointer)
            pointer->Release();
    }
};

std::string columnText(IShellFolder2& folder, PCUITEMID_CHILD item, UINT column) {
    SHELLDETAILS details{};
    if (FAILED(folder.GetDetailsOf(item, column, &details)))
        return {};
    wchar_t text[MAX_PATH * 2] = L"";
    // StrRetToBufW also frees any string the STRRET holds; text longer than the buffer is cut
    // short.
    StrRetToBufW(&details.str, item, text, static_cast<UINT>(std::size(text)));
    return unicode::narrow(text);
}

}  // namespace

const std::optional<std::string>& wineTrash() {
    static const ScratchDirectory data;
    static const std::optional<std::string> trash = []() -> std::optional<std::string> {
        using UnixFileName = char*(CDECL*)(const wchar_t*);
        // Only Wine's kernel32 exports this name, so on Windows the lookup gives null and there is
        // no Trash.
        const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (unixFileName == nullptr)
            return std::nullopt;
        char* unixPath = unixFileName(unicode::widen(data.path()).c_str());
        if (unixPath == nullptr)
            return std::nullopt;
        // The environment keeps its own copy, so the heap buffer can be freed on the next line.
        SetEnvironmentVariableA("XDG_DATA_HOME", unixPath);
        HeapFree(GetProcessHeap(), 0, unixPath);
        return data / "Trash";
    }();
    return trash;
}

std::vector<BinnedItem> recycleBinItems() {
    // Column 0 is the item's name, column 1 its original location, in the
    // shell's Recycle Bin folder on Windows and under Wine alike.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<BinnedItem> items;
    {
        Released<IShellItem> bin;
        Released<IShellFolder2> folder;
        Released<IEnumIDList> list;
        if (SUCCEEDED(SHGetKnownFolderItem(FOLDERID_RecycleBinFolder, KF_FLAG_DEFAULT, nullptr,
                                           IID_PPV_ARGS(&bin.pointer))) &&
            SUCCEEDED(bin.pointer->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(&folder.pointer))) &&
            folder.pointer->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &list.pointer) ==
                S_OK) {
            PITEMID_CHILD item = nullptr;
            // Each child ID that Next hands out is freed once both of its columns are read; an
            // empty bin makes EnumObjects return S_FALSE, which gives no items.
            while (list.pointer->Next(1, &item, nullptr) == S_OK) {
                items.push_back({columnText(*folder.pointer, item, 0), columnText(*folder.pointer, item, 1)});
                CoTaskMemFree(item);
            }
        }
    }
    // S_FALSE also counts as success and must be balanced; a failed call, such as on a thread
    // already in another apartment mode, is not.
    if (SUCCEEDED(com))
        CoUninitialize();
    return items;
}

}  // namespace qx::testing
