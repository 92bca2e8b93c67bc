#pragma once

#include <string>
#include <string_view>

namespace qx::form {

// The windows' own texts; the run's come from the core.

// The main window's caption, followed by the version text.
inline constexpr const char* kCaptionPrefix = "QX2 to QX1 map converter by vorlin  ver.";

// The log line for a dropped file that is not queued: not a map, not a
// folder, or not a local file at all.
inline std::string notAddedToQueue(std::string_view name) {
    std::string line = "\"";
    line.append(name);
    line.append("\" was not added to the list: only .map files and folders can be added.");
    return line;
}

// The log line for a dropped folder with no maps at its top.
inline std::string noMapsInDroppedFolder(std::string_view name) {
    std::string line = "\"";
    line.append(name);
    line.append("\" was not added to the list: the folder holds no .map files.");
    return line;
}

// The directory tree's row under a folder whose subfolders cannot be read,
// with the system's reason.
inline std::string folderNotListed(std::string_view reason) {
    std::string row = "(this folder cannot be listed: ";
    row.append(reason);
    row.append(")");
    return row;
}
// A file view's row for its folder, or the one its tree was on, when that
// was deleted or moved away; `name` as shown.
inline std::string folderGone(std::string_view name) {
    std::string row = "(the folder \"";
    row.append(name);
    row.append("\" is gone)");
    return row;
}
// The tree's only row when the program was started in a folder that no
// longer exists.
inline std::string workingFolderUnknown() { return "(the folder the program was started in is gone)"; }

// The error of a run started into a destination folder that is gone: the
// run would make a new, empty folder of that name.
inline std::string destinationGone(std::string_view folder) {
    std::string text = "The destination folder \"";
    text.append(folder);
    text.append("\" is gone: choose a destination folder that exists.");
    return text;
}

// What the About window shows, set each time it becomes active.
struct AboutTexts {
    std::string productName;
    std::string version;
    std::string comments;
    std::string link;  // the author's web address, which a click opens
};
AboutTexts aboutTexts(std::string_view versionText);

}  // namespace qx::form
