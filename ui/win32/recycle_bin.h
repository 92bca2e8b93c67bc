#pragma once

#include <mutex>
#include <string>

#include "conversion/replaced_originals.h"

namespace qx::win32 {

// The Windows Recycle Bin, through the shell. Only a file on a local fixed
// drive is sent there. The shell deletes for good, as if it had binned it, a
// file its bin cannot take (too large, a bin it cannot open), and says
// nothing of it: so a second name of the file is held while the shell works.
// A file that keeps as many names as it had was moved into the bin; one that
// lost a name was deleted, and comes back under its own name from the second.
class RecycleBin final : public conversion::Wastebasket {
public:
    bool sendToWastebasket(const std::string& path) override;

private:
    // Whether the folder lies on a local fixed drive, asked of the system
    // once for the folder a run's maps share (under Wine that costs as
    // much as binning the map).
    bool onFixedDrive(const std::wstring& folder);
    std::mutex lastFolderMutex_;
    std::wstring lastFolder_;
    bool lastFolderOnFixedDrive_ = false;
};

}  // namespace qx::win32
