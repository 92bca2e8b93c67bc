#include "conversion/internal/output_placement.h"

#include <optional>

#include "conversion/internal/kept_asides.h"
#include "conversion/io_error.h"
#include "conversion/path_names.h"

namespace qx::conversion {
namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

void copyContents(InputFile& source, TemporaryFile& target) {
    const Offset size = source.size();
    if (size == 0 || target.copyFrom(source, 0, size))
        return;
    for (Offset offset = 0; offset < size;) {
        const auto bytes = source.view(offset, kCopyChunk);
        if (bytes.empty()) {
            IoError error = IoError::readBeyondEnd();
            error.locate(operation::kPlace, target.path());
            throw error;
        }
        target.write(bytes);
        offset += bytes.size();
    }
}

void moveIntoPlace(TemporaryFile& file, const std::optional<FileRights>& replaced,
                   const FileRights& sourceRights, const std::string& outputPath) {
    if (replaced)
        file.applyRights(*replaced, RightsUse::Replace);
    else
        file.applyRights(sourceRights, RightsUse::NewFile);
    // Only a file that replaces another needs its bytes on disk first: a
    // fresh name lost in a power cut loses nothing that was there before.
    file.moveTo(outputPath, replaced.has_value());
}

// Gives the file about to be replaced its backup name; an empty path when
// the policy keeps nothing of it.
KeptBackup keepReplacedFile(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                            const std::string& fileName) {
    // A numbered name another run took between the listing and the link is
    // passed over for the next one.
    constexpr int kTries = 10;
    for (int tries = 1;; ++tries) {
        const BackupPlace backup = backupPlaceFor(fs, policy, destDir, fileName);
        if (backup.path.empty())
            return {};
        try {
            return fs.keepBackup(destDir + fileName, backup.path, backup.replacesOlder);
        } catch (const IoError& e) {
            if (e.reason() != IoError::Reason::Exists || tries == kTries)
                throw;
        }
    }
}

void moveOrCopyIntoPlace(FileSystem& fs, TemporaryFile& temporary, const std::optional<FileRights>& replaced,
                         const FileRights& sourceRights, const std::string& destDir,
                         const std::string& outputPath) {
    try {
        moveIntoPlace(temporary, replaced, sourceRights, outputPath);
    } catch (const IoError& e) {
        if (!e.crossDevice())
            throw;
        const auto staging = fs.createPrivateTemporary(destDir, outputPath);
        const auto contents = temporary.openContents();
        copyContents(*contents, *staging);
        staging->close();
        moveIntoPlace(*staging, replaced, sourceRights, outputPath);
        temporary.discard();
    }
}

// A backup made under its own name from the start (no wastebasket, or a
// name too long for a hidden one): the wastebasket, if any, may take it.
ReplacedFile binOrKeepBeside(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                             const std::string& fileName, const std::string& backupPath) {
    if (!policy.wastebasket)
        return {ReplacedFile::Fate::KeptBeside, WastebasketKind::Trash, backupPath, {}, {}};
    ReplacedFilePolicy inPlace = policy;
    inPlace.control = BackupControl::None;  // where it is not taken, it stays as it is named
    ReplacedFile kept = settleAside(fs, inPlace, destDir, fileName, backupPath);
    return kept;
}

}  // namespace

ReplacedFile placeOutput(FileSystem& fs, TemporaryFile& temporary, const FileRights& sourceRights,
                         const std::string& destDir, const std::string& fileName, DirectoryFlushes& flushes,
                         const ReplacedFilePolicy& replacedPolicy) {
    // Most outputs replace nothing: one link puts them in place, with no
    // look at the directory or the name first.
    if (temporary.moveToIfAbsent(destDir + fileName, sourceRights))
        return {};
    if (!fs.isDirectory(destDir))
        fs.createDirectories(destDir);
    const std::string outputPath = destDir + fileName;
    const std::optional<FileRights> replaced = fs.rightsOf(outputPath);
    // Owed from the first change to the directory (a backup name, then the
    // rename), so that a placement that fails half-way is flushed too.
    if (replaced)
        flushes.owe(destDir);
    // A map converted again loses nothing when its older conversion goes.
    const bool keeps = replaced && replacedPolicy.keepsAnything() &&
                       !(replacedPolicy.keep == ReplacedFilePolicy::Keep::UnlessIdentical &&
                         replacesWithoutLoss(fs, temporary, outputPath));
    // A file for a wastebasket that records where it came from is set aside
    // under a hidden name of this run's, so that a run killed before it is
    // gone leaves nothing the next run cannot tell for what it is. One that
    // records the name the file has (the Recycle Bin) gets its backup name
    // first, which the user then sees there.
    const bool recordsOrigin =
        replacedPolicy.wastebasket && replacedPolicy.wastebasket->recordsOriginalPath();
    const std::optional<std::string> aside = keeps && recordsOrigin ? asideNameFor(fileName) : std::nullopt;
    KeptBackup backup;
    if (aside)
        backup = fs.keepBackup(outputPath, destDir + *aside, false);
    else if (keeps)
        backup = keepReplacedFile(fs, replacedPolicy, destDir, fileName);
    try {
        moveOrCopyIntoPlace(fs, temporary, replaced, sourceRights, destDir, outputPath);
    } catch (...) {
        // The old file still has the output's name, unless the move failed
        // after it took place: only then is the backup kept. An older backup
        // it replaced gets its name back either way, as it was.
        if (!backup.path.empty())
            fs.dropBackup(outputPath, backup);
        throw;
    }
    fs.releaseBackup(backup);
    if (!replaced)
        return {};
    if (backup.path.empty()) {
        ReplacedFile outright;
        outright.fate = ReplacedFile::Fate::Replaced;
        return outright;
    }
    if (!aside)
        return binOrKeepBeside(fs, replacedPolicy, destDir, fileName, backup.path);
    return settleAside(fs, replacedPolicy, destDir, fileName, backup.path);
}

}  // namespace qx::conversion
