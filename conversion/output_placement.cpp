/*
 * Moves a finished temporary file to its destination name, creating the directory first. Rights
 * come from the file being replaced, or from the source when the name is new. If the rename fails
 * across devices, the bytes are copied into a staging file in the destination directory, and that
 * file is moved instead.
 */
#include "output_placement.h"

#include <optional>

#include "io_error.h"

namespace qx {
namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

void copyContents(InputFile& source, TemporaryFile& target) {
    const Offset size = source.size();
    // copyFrom is tried first; only when it returns false are 1 MiB views copied one by one.
    if (size == 0 || target.copyFrom(source, 0, size))
        return;
    for (Offset offset = 0; offset < size;) {
        const auto bytes = source.view(offset, kCopyChunk);
        // An empty view before size is reached means the contents ended early.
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

}  // namespace

void placeOutput(FileSystem& fs, TemporaryFile& temporary, const FileRights& sourceRights,
                 const std::string& destDir, const std::string& fileName) {
    if (!fs.isDirectory(destDir))
        fs.createDirectories(destDir);
    const std::string outputPath = destDir + fileName;
    const std::optional<FileRights> replaced = fs.rightsOf(outputPath);
    try {
        moveIntoPlace(temporary, replaced, sourceRights, outputPath);
    } catch (const IoError& e) {
        // Only a cross-device failure is retried; any other error propagates.
        if (!e.crossDevice())
            throw;
        const auto staging = fs.createPrivateTemporary(destDir, outputPath);
        const auto contents = temporary.openContents();
        copyContents(*contents, *staging);
        staging->close();
        moveIntoPlace(*staging, replaced, sourceRights, outputPath);
        // The original temporary is discarded only after the staging file is in place.
        temporary.discard();
    }
    if (replaced)
        fs.syncDirectory(destDir);
}

}  // namespace qx
