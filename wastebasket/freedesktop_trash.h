#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "conversion/replaced_originals.h"

namespace qx::wastebasket {

// The freedesktop.org Trash, as every desktop shares it, written to
// the letter here: each file goes to the trash directory of its own file
// system (the home trash under $XDG_DATA_HOME, else $topdir/.Trash/$uid
// where an administrator made a sticky .Trash, else $topdir/.Trash-$uid),
// made when missing, by one rename; its info file, claimed first with
// O_EXCL, records the name the file is to be restored to, percent-encoded.
// GIO's and Qt's trashing record a file's current name, which for a map set
// aside before its conversion took its place is not the map's own.
class FreedesktopTrash final : public conversion::Wastebasket {
public:
    // The home trash where the environment says at each file
    // ($XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash); none when it
    // names neither.
    FreedesktopTrash();
    // The home trash under `dataHome` (none when empty).
    explicit FreedesktopTrash(std::string dataHome);

    conversion::WastebasketKind kind() const override { return conversion::WastebasketKind::Trash; }
    conversion::Binning sendToWastebasket(const std::string& path, const std::string& originalPath) override;

private:
    struct TrashDirectory {
        std::string path;
        // The folder that recorded paths are relative to; empty: absolute.
        std::string topDirectory;
    };

    // The trash directory for files on `device` in the absolute `folder`,
    // made when missing; or nothing, with `refusal` saying why.
    std::optional<TrashDirectory> trashFor(dev_t device, const std::string& folder, std::string& refusal);
    std::optional<TrashDirectory> establish(dev_t device, const std::string& folder, std::string& refusal);
    conversion::Binning moveIn(const TrashDirectory& trash, const std::string& path,
                               const std::string& absoluteOriginal);

    std::string dataHome_;
    bool followsEnvironment_ = false;
    std::mutex mutex_;
    // Trash directories already made or found, by device: a run of many maps
    // looks for its trash once, not once a map.
    std::map<dev_t, TrashDirectory> known_;
};

}  // namespace qx::wastebasket
