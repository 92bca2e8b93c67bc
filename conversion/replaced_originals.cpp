#include "conversion/replaced_originals.h"

#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "conversion/internal/map_bit.h"
#include "conversion/map_format.h"

namespace qx::conversion {
namespace {

// Only a map whose map bit says QX1 may go without a trace: whatever else
// stands there, unreadable or too short to say, is kept.
bool isQx1Map(FileSystem& fs, const std::string& path) {
    try {
        const auto file = fs.openRead(path);
        return readMapBit(*file) == map_format::kQx1MapBit;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace

BackupPlace backupPlaceFor(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                           const std::string& fileName) {
    if (!policy.keepsAnything())
        return {};
    const std::string outputPath = destDir + fileName;
    if (policy.keep == ReplacedFilePolicy::Keep::Qx2Maps && isQx1Map(fs, outputPath))
        return {};
    std::vector<std::string> names;
    NameRule rule = NameRule::Exact;
    std::size_t longestName = SIZE_MAX;
    if (policy.control != BackupControl::Simple) {
        names = fs.namesIn(destDir);
        rule = fs.nameRuleOf(destDir);
        longestName = fs.longestNameIn(destDir);
    }
    const BackupName backup =
        backupFileName(fileName, policy.control, policy.suffix, names, rule, longestName);
    return {destDir + backup.fileName, backup.replacesOlder};
}

}  // namespace qx::conversion
