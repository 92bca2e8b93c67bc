#include "wastebasket/system_wastebasket.h"

#include "ui/win32/recycle_bin.h"

namespace qx::wastebasket {

// On Windows the wastebasket is a win32::RecycleBin, owned by the caller.
std::unique_ptr<conversion::Wastebasket> systemWastebasket() { return std::make_unique<win32::RecycleBin>(); }

}  // namespace qx::wastebasket
