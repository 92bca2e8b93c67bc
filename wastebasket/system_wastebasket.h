#pragma once

#include <memory>

#include "conversion/replaced_originals.h"

namespace qx::wastebasket {

// The desktop's own wastebasket on this platform, for the windows and for
// qx2qx1 --trash: the freedesktop.org Trash on Linux, the Recycle Bin on
// Windows. Each platform's implementation defines it.
std::unique_ptr<conversion::Wastebasket> systemWastebasket();

}  // namespace qx::wastebasket
