#include "conversion/replaced_originals.h"

#include <algorithm>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/io_error.h"

namespace qx::conversion {
namespace {

constexpr std::size_t kCompareChunk = 1024 * 1024;

// True only when both files can be read whole and hold the same bytes:
// anything that cannot be read to the end is taken for different.
bool sameBytes(InputFile& a, InputFile& b) {
    const Offset size = a.size();
    if (size != b.size())
        return false;
    for (Offset offset = 0; offset < size;) {
        // A view lasts until the next call on its file: each file is asked once a turn.
        const auto left = a.view(offset, kCompareChunk);
        const std::vector<std::uint8_t> copy(left.begin(), left.end());
        const auto right = b.view(offset, copy.size());
        if (copy.empty() || right.size() != copy.size() ||
            !std::equal(copy.begin(), copy.end(), right.begin()))
            return false;
        offset += copy.size();
    }
    return true;
}

}  // namespace

bool replacesWithoutLoss(FileSystem& fs, TemporaryFile& newFile, const std::string& replacedPath) {
    try {
        const auto replaced = fs.openRead(replacedPath);
        const auto contents = newFile.openContents();
        return sameBytes(*replaced, *contents);
    } catch (const IoError&) {
        return false;
    }
}

BackupPlace backupPlaceFor(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                           const std::string& fileName) {
    if (!policy.keepsAnything())
        return {};
    std::vector<std::string> names;
    NameRule rule = NameRule::Exact;
    std::size_t longestName = SIZE_MAX;
    if (policy.control != BackupControl::Simple) {
        names = fs.namesStartingWith(destDir, fileName);
        rule = fs.nameRuleOf(destDir);
        longestName = fs.longestNameIn(destDir);
    }
    const BackupName backup =
        backupFileName(fileName, policy.control, policy.suffix, names, rule, longestName);
    return {destDir + backup.fileName, backup.replacesOlder};
}

}  // namespace qx::conversion
