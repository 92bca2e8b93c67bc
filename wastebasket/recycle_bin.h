#pragma once

#include <mutex>
#include <string>

#include "conversion/replaced_originals.h"

namespace qx::wastebasket {

// The Windows Recycle Bin, through the shell. Only a file on a local fixed
// drive is sent there. The shell deletes for good, as if it had binned it, a
// file its bin cannot take (too large, a bin it cannot open), and says
// nothing of it: so a second name of the file is held while the shell works.
// A file that keeps as many names as it had was moved into the bin; one that
// lost a name was deleted, and comes back under its own name from the second.
//
// The bin records the path the file has when it is deleted, and nothing
// can tell the shell another: a map set aside as NAME.~1~ before its
// conversion took its place is recorded, and restored, as NAME.~1~. Binning
// it under its own name would leave that name without a map until the
// conversion is moved there, which the run never does.
class RecycleBin final : public conversion::Wastebasket {
public:
    conversion::WastebasketKind kind() const override { return conversion::WastebasketKind::RecycleBin; }
    conversion::Binning sendToWastebasket(const std::string& path, const std::string& originalPath) override;
    bool recordsOriginalPath() const override { return false; }

private:
    // Whether the folder lies on a local fixed drive, asked of the system
    // once for the folder a run's maps share (under Wine that costs as
    // much as binning the map).
    bool onFixedDrive(const std::wstring& folder);
    std::mutex lastFolderMutex_;
    std::wstring lastFolder_;
    bool lastFolderOnFixedDrive_ = false;
};

}  // namespace qx::wastebasket
