#pragma once

#include <string>

#include "conversion/backup_names.h"

namespace qx::conversion {

class FileSystem;
class TemporaryFile;

// Which wastebasket a desktop has: the log names it.
enum class WastebasketKind {
    Trash,       // the freedesktop.org Trash (Linux desktops)
    RecycleBin,  // the Windows Recycle Bin
};

// What a wastebasket made of a file handed to it.
struct Binning {
    bool taken = false;
    // When not taken, why, in the log's words (text::noWastebasketFor,
    // text::wastebasketRefused): the log says it after the kept file's name.
    std::string refusal;
};

// The desktop's wastebasket (the Trash, the Recycle Bin), which a front end
// hands the run: the core knows no desktop.
class Wastebasket {
public:
    virtual ~Wastebasket() = default;

    virtual WastebasketKind kind() const = 0;

    // Moves the file at `path` into the wastebasket, recorded there as
    // `originalPath`: the desktop's own restore puts it back under that name
    // (the replaced map's own), not under the name it was set aside as.
    // Both lie in one folder. Not taken, with the file left where it was,
    // when the wastebasket cannot take it (none for that folder, a network
    // drive, a name it cannot record). Never deletes. Called from the run's
    // thread.
    virtual Binning sendToWastebasket(const std::string& path, const std::string& originalPath) = 0;

    // False for a wastebasket that can record only the path a file has (the
    // Recycle Bin): its restore brings a file back under the name it was set
    // aside as.
    virtual bool recordsOriginalPath() const { return true; }
};

// What becomes of a file that a converted map replaces. A conversion leaves
// bytes out and cannot be undone, so a QX2 map that is replaced (a
// conversion in place) is gone for good unless it is kept.
struct ReplacedFilePolicy {
    enum class Keep {
        Nothing,          // replaced as any file is
        UnlessIdentical,  // every replaced file but one whose bytes are the new map's
        EveryFile,        // every replaced file, as cp --backup does
    };
    Keep keep = Keep::Nothing;
    // The name the kept file gets beside the new map. None keeps nothing.
    BackupControl control = BackupControl::Numbered;
    std::string suffix = "~";
    // Takes the kept file once the new map is in place; where it cannot, the
    // file stays under its backup name. None: it stays there anyway. With
    // one, the log says after each placed map what became of the file it
    // replaced.
    Wastebasket* wastebasket = nullptr;

    bool keepsAnything() const { return keep != Keep::Nothing && control != BackupControl::None; }
};

// What became of the file a placed map replaced.
struct ReplacedFile {
    enum class Fate {
        None,           // nothing stood at the output's name
        Replaced,       // replaced outright: the policy keeps nothing of it
        InWastebasket,  // in `wastebasket`, recorded under the output's name or `recordedName`
        KeptBeside,     // at `keptPath` beside the new map
    };
    Fate fate = Fate::None;
    WastebasketKind wastebasket = WastebasketKind::Trash;
    std::string keptPath;
    // KeptBeside: why the wastebasket did not take it; empty when the policy
    // names none.
    std::string refusal;
    // InWastebasket: the name its restore gives the file, when not the
    // output's own.
    std::string recordedName;
};

// True when the file at `replacedPath` holds exactly the bytes of the closed
// `newFile` (a map converted again): replacing it loses nothing. False too
// when either cannot be read whole.
bool replacesWithoutLoss(FileSystem& fs, TemporaryFile& newFile, const std::string& replacedPath);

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
