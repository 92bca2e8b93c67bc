#pragma once

#include <string>
#include <vector>

#include "conversion/file_system.h"

// The POSIX file system's directory listing and backup names
// (FileSystem::namesIn, keepBackup, dropBackup, releaseBackup, renameBackup).
namespace qx::conversion::posix {

std::vector<std::string> namesIn(const std::string& directory);
KeptBackup keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting);
void dropBackup(const std::string& path, const KeptBackup& backup) noexcept;
void releaseBackup(const KeptBackup& backup) noexcept;
void renameBackup(const std::string& path, const std::string& backupPath);

}  // namespace qx::conversion::posix
