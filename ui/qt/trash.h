#pragma once

#include "conversion/replaced_originals.h"

namespace qx::qt {

// The desktop's Trash (the freedesktop.org Trash on Linux), through Qt: the
// file and its .trashinfo, so that a file manager can restore it.
class Trash final : public conversion::Wastebasket {
public:
    bool sendToWastebasket(const std::string& path) override;
};

}  // namespace qx::qt
