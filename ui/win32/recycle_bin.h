#pragma once

#include "conversion/replaced_originals.h"

namespace qx::win32 {

// The Windows Recycle Bin, through the shell. Only a file on a local fixed
// drive is sent there; and since the shell deletes for good what its bin
// cannot take (too large, or a drive without one) as if it were binned, a
// second name of the file is held until the bin shows one item more.
class RecycleBin final : public conversion::Wastebasket {
public:
    conversion::WastebasketKind kind() const override { return conversion::WastebasketKind::RecycleBin; }
    conversion::Binning sendToWastebasket(const std::string& path, const std::string& originalPath) override;
};

}  // namespace qx::win32
