#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"
#include "conversion/replaced_originals.h"

// Where a run puts a replaced file that is to go to the wastebasket, for the
// moment between its map's conversion taking the name and the wastebasket
// taking the file: a hidden second name beside it,
// ".NAME.qx2qx1-<host>-<process>-<serial>~", that says whose map it is and
// which run made it. A run killed in between leaves it, and the next run in
// that folder that keeps files finishes the dead run's work: a name still of
// the very map is dropped, an original goes to the wastebasket, or beside
// the map under a backup name.
namespace qx::conversion {

// The hidden name for `fileName` of this process; none when it would not
// fit a file name (the backup name is then used from the start).
std::optional<std::string> asideNameFor(std::string_view fileName);

struct AsideName {
    std::string fileName;  // the map's
    std::string host;
    std::uint64_t process = 0;
};
std::optional<AsideName> parseAsideName(std::string_view name);

// Hands the file at `asidePath` (the replaced `fileName` in `destDir`) to
// the policy's wastebasket, recorded as `fileName`; where it does not take
// it, gives it its backup name beside the map.
ReplacedFile settleAside(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                         const std::string& fileName, const std::string& asidePath);

// Finishes what killed runs of this host left in `destDir`. Never throws.
void recoverDeadAsides(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir) noexcept;

}  // namespace qx::conversion
