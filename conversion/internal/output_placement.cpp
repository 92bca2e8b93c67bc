#include "conversion/internal/output_placement.h"

#include <optional>

#include "conversion/io_error.h"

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

// Gives the file about to be replaced its backup name; the path it now has
// too, or empty when the policy keeps nothing of it.
std::string keepReplacedFile(FileSystem& fs, const ReplacedFilePolicy& policy, const std::string& destDir,
                             const std::string& fileName) {
    // A numbered name another run took between the listing and the link is
    // passed over for the next one.
    constexpr int kTries = 10;
    for (int tries = 1;; ++tries) {
        const BackupPlace backup = backupPlaceFor(fs, policy, destDir, fileName);
        if (backup.path.empty())
            return backup.path;
        try {
            fs.keepBackup(destDir + fileName, backup.path, backup.replacesOlder);
            return backup.path;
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

}  // namespace

void placeOutput(FileSystem& fs, TemporaryFile& temporary, const FileRights& sourceRights,
                 const std::string& destDir, const std::string& fileName, DirectoryFlushes& flushes,
                 const ReplacedFilePolicy& replacedPolicy) {
    // Most outputs replace nothing: one link puts them in place, with no
    // look at the directory or the name first.
    if (temporary.moveToIfAbsent(destDir + fileName, sourceRights))
        return;
    if (!fs.isDirectory(destDir))
        fs.createDirectories(destDir);
    const std::string outputPath = destDir + fileName;
    const std::optional<FileRights> replaced = fs.rightsOf(outputPath);
    // Owed from the first change to the directory (a backup name, then the
    // rename), so that a placement that fails half-way is flushed too.
    if (replaced)
        flushes.owe(destDir);
    const std::string backupPath =
        replaced ? keepReplacedFile(fs, replacedPolicy, destDir, fileName) : std::string();
    try {
        moveOrCopyIntoPlace(fs, temporary, replaced, sourceRights, destDir, outputPath);
    } catch (...) {
        // The old file still has the output's name, unless the move failed
        // after it took place: only then is the backup kept.
        if (!backupPath.empty())
            fs.dropBackup(outputPath, backupPath);
        throw;
    }
    // Where the wastebasket cannot take it, it stays under its backup name.
    if (!backupPath.empty() && replacedPolicy.wastebasket)
        replacedPolicy.wastebasket->sendToWastebasket(backupPath);
}

}  // namespace qx::conversion
