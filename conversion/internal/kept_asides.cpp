#include "conversion/internal/kept_asides.h"

#include <atomic>
#include <charconv>

#include "conversion/internal/private_names.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "conversion/path_names.h"

namespace qx::conversion {
namespace {

constexpr std::string_view kMark = ".qx2qx1-";
constexpr std::size_t kLongestName = 255;

}  // namespace

std::optional<std::string> asideNameFor(std::string_view fileName) {
    static std::atomic<std::uint64_t> serial{0};
    std::string name = ".";
    name.append(fileName).append(kMark).append(thisHostPart()).append("-");
    name.append(std::to_string(thisProcessNumber())).append("-").append(std::to_string(serial++)).append("~");
    if (name.size() > kLongestName)
        return std::nullopt;
    return name;
}

std::optional<AsideName> parseAsideName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.' || name.back() != '~')
        return std::nullopt;
    const auto mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    std::string_view rest = name.substr(mark + kMark.size());
    rest.remove_suffix(1);
    // host-process-serial, read from the right: a host may hold "-".
    const auto serialCut = rest.rfind('-');
    if (serialCut == std::string_view::npos || !decimalNumber(rest.substr(serialCut + 1)))
        return std::nullopt;
    rest = rest.substr(0, serialCut);
    const auto processCut = rest.rfind('-');
    if (processCut == std::string_view::npos || processCut == 0)
        return std::nullopt;
    const auto process = decimalNumber(rest.substr(processCut + 1));
    if (!process)
        return std::nullopt;
    return AsideName{std::string(name.substr(1, mark - 1)), std::string(rest.substr(0, processCut)),
                     *process};
}

ReplacedFile settleAside(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                         const std::string& fileName, const std::string& asidePath) {
    ReplacedFile kept{ReplacedFile::Fate::KeptBeside, WastebasketKind::Trash, asidePath, {}, {}};
    if (policy.wastebasket) {
        kept.wastebasket = policy.wastebasket->kind();
        Binning binning = policy.wastebasket->sendToWastebasket(asidePath, destDir + fileName);
        if (binning.taken) {
            kept.fate = ReplacedFile::Fate::InWastebasket;
            kept.keptPath.clear();
            if (!policy.wastebasket->recordsOriginalPath())
                kept.recordedName = std::string(fileNameOf(asidePath));
            return kept;
        }
        kept.refusal = std::move(binning.refusal);
    }
    // A numbered name another run took between the listing and the rename
    // is passed over for the next one; past that, the file keeps its hidden
    // name, which the log then gives.
    constexpr int kTries = 10;
    for (int tries = 1; tries <= kTries; ++tries) {
        try {
            const BackupPlace backup = backupPlaceFor(fs, policy, destDir, fileName);
            if (backup.path.empty())
                break;
            fs.renameBackup(asidePath, backup.path);
            kept.keptPath = backup.path;
            break;
        } catch (const IoError& e) {
            if (e.reason() != IoError::Reason::Exists)
                break;
        }
    }
    return kept;
}

void recoverDeadAsides(FileSystem& fs, const ReplacedFilePolicy& policy,
                       const std::string& destDir) noexcept {
    try {
        for (const std::string& name : fs.namesIn(destDir)) {
            const auto aside = parseAsideName(name);
            if (!aside || aside->host != thisHostPart() || processRunningHere(aside->process))
                continue;
            const std::string asidePath = destDir + name;
            // Killed before the conversion took the map's name: a second
            // name of the map (or a copy of its bytes), which goes.
            fs.dropBackup(destDir + aside->fileName, KeptBackup{asidePath, {}});
            if (fs.rightsOf(asidePath))
                settleAside(fs, policy, destDir, aside->fileName, asidePath);
        }
    } catch (...) {
        // The folder is gone or unreadable: the run's own placing says so.
    }
}

}  // namespace qx::conversion
