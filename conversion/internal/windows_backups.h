#pragma once

#include <string>
#include <vector>

#include "conversion/file_system.h"

// The Windows file system's directory listing and backup names
// (FileSystem::namesIn, keepBackup, dropBackup, releaseBackup, renameBackup).
namespace qx::conversion::windows {

// With a `prefix`, the names that begin with it as the system compares
// names, and any whose short name does.
std::vector<std::string> namesIn(const std::string& directory, const std::string& prefix = {});
KeptBackup keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting);
void dropBackup(const std::string& path, const KeptBackup& backup) noexcept;
void releaseBackup(const KeptBackup& backup) noexcept;
void renameBackup(const std::string& path, const std::string& backupPath);

}  // namespace qx::conversion::windows
