#pragma once

#include <string>

#include "conversion/internal/directory_flushes.h"
#include "conversion/file_system.h"
#include "conversion/replaced_originals.h"

namespace qx::conversion {

// Puts the finished, closed temporary file into `destDir` (created with its
// parents when missing) under `fileName`, replacing a file of that name in
// one step: at every moment the destination holds either the old file or the
// complete new one. The new file keeps the rights of the file it replaces,
// or takes the source's permission bits when nothing is replaced; a replaced
// file's successor reaches the disk before the move, and the directory is
// owed to `flushes`, which the run flushes once after its last move. Across
// file systems the bytes are first copied into a private temporary file in
// the destination directory.
//
// A replaced file that `replaced` keeps is first given its backup name (so
// that the output path never stands empty) and, once the new map is in
// place, handed to the policy's wastebasket; a backup that cannot be made
// fails the placement with the old file untouched. Returns what became of
// the replaced file.
ReplacedFile placeOutput(FileSystem& fs, TemporaryFile& temporary, const FileRights& sourceRights,
                         const std::string& destDir, const std::string& fileName, DirectoryFlushes& flushes,
                         const ReplacedFilePolicy& replaced = {});

}  // namespace qx::conversion
