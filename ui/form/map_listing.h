#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::form {

// What counts as a map wherever the window picks maps from a folder: the
// file views list them, "Add All" and a dropped folder queue them, and a
// dropped file is queued only if it is one.

// A name or path as the file system spells it: the bytes a queue entry is
// made of (UTF-8 on Windows, WTF-8 for a name that is not valid UTF-16).
std::string bytesOf(const std::filesystem::path& path);
// The other way: a path of the form logic as std::filesystem takes it.
std::filesystem::path pathOfBytes(const std::string& bytes);

// "*.map" without regard to case; a name that starts with "." is hidden.
bool matchesMapMask(std::string_view name);
// A plain file (a link to one too) whose name matches the mask.
bool isMapFile(const std::filesystem::directory_entry& entry);

// The names of a directory's maps as the file system spells them, sorted by
// name without regard to the case of letters. Read straight from the
// directory: a name that is not valid text must not drop out of the list.
std::vector<std::string> listMaps(const std::filesystem::path& directory);

// What a file view shows: its folder's maps, or, when the folder is gone
// (deleted or moved away under the window), no maps and a row saying so.
struct MapList {
    std::vector<std::string> names;
    std::optional<std::string> note;
    bool operator==(const MapList&) const = default;
};
MapList mapList(const std::filesystem::path& directory);
// The row that says `folder` is gone.
std::string goneFolderRow(const std::filesystem::path& folder);

}  // namespace qx::form
