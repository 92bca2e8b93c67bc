#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <vector>

namespace qx::ui {

// What counts as a map wherever the window picks maps from a folder: the
// file views list them, "Add All" and a dropped folder queue them, and a
// dropped file is queued only if it is one.

// A directory as the window shows it, as the file system takes it.
std::filesystem::path nativePath(const QString& directory);
// A name or path as the file system spells it: the bytes a queue entry is
// made of.
QByteArray bytesOf(const std::filesystem::path& path);

// "*.map" without regard to case; a name that starts with "." is hidden.
bool matchesMapMask(const QByteArray& name);
// A plain file (a link to one too) whose name matches the mask.
bool isMapFile(const std::filesystem::directory_entry& entry);

struct ListedMap {
    QString shown;     // as text, with replacement characters where the bytes are not text
    QByteArray bytes;  // as the file system spells it
};

// The maps of a directory, sorted by name without regard to case. Read
// straight from the directory: a name that is not valid text in the
// system's encoding must not drop out of the list.
std::vector<ListedMap> listMaps(const std::filesystem::path& directory);

}  // namespace qx::ui
