#pragma once

#include <string>

#include "conversion/backup_names.h"

namespace qx::conversion {

class FileSystem;

// The desktop's wastebasket (the Trash, the Recycle Bin), which a window
// hands the run: the core knows no desktop.
class Wastebasket {
public:
    virtual ~Wastebasket() = default;

    // Moves the file into the wastebasket, where the user can restore it.
    // False, with the file left where it was, when the wastebasket cannot
    // take it (none on that file system, a network drive). Never deletes.
    // Called from the run's thread.
    virtual bool sendToWastebasket(const std::string& path) = 0;
};

// What becomes of a file that a converted map replaces. A conversion leaves
// bytes out and cannot be undone, so a QX2 map that is replaced (a
// conversion in place) is gone for good unless it is kept.
struct ReplacedFilePolicy {
    enum class Keep {
        Nothing,    // replaced as any file is
        Qx2Maps,    // every replaced file but a QX1 map (an older conversion)
        EveryFile,  // every replaced file, as cp --backup does
    };
    Keep keep = Keep::Nothing;
    // The name the kept file gets beside the new map. None keeps nothing.
    BackupControl control = BackupControl::Numbered;
    std::string suffix = "~";
    // Takes the kept file once the new map is in place; where it cannot, the
    // file stays under its backup name. None: it stays there anyway.
    Wastebasket* wastebasket = nullptr;

    bool keepsAnything() const { return keep != Keep::Nothing && control != BackupControl::None; }
};

// Where the file `fileName` in `destDir` (with its trailing separator) is
// kept before it is replaced: a path in `destDir`, empty when the policy does
// not keep it, and whether that path may replace an older backup.
struct BackupPlace {
    std::string path;
    bool replacesOlder = false;
};
BackupPlace backupPlaceFor(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                           const std::string& fileName);

}  // namespace qx::conversion
