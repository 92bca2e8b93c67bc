#pragma once

#include <optional>
#include <string>
#include <vector>

// The Recycle Bin as the tests see it, on Windows and under Wine.
namespace qx::testing {

// Under Wine the Recycle Bin is the freedesktop.org Trash of XDG_DATA_HOME,
// which Wine reads once, when the process first bins a file: this gives it
// a folder of its own, on the first call, so that no test bins into the
// user's own Trash. The Trash's Windows path; none on Windows itself.
const std::optional<std::string>& wineTrash();

// One item of the Recycle Bin's own listing, as Explorer shows it: its name
// and the folder it was deleted from (the "Original Location" column).
struct BinnedItem {
    std::string name;
    std::string originalFolder;
    bool operator==(const BinnedItem&) const = default;
};
std::vector<BinnedItem> recycleBinItems();

}  // namespace qx::testing
