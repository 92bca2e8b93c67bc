#pragma once

#include <string>
#include <vector>

// The POSIX file system's directory listing and backup names
// (FileSystem::namesIn, keepBackup, dropBackup, renameBackup).
namespace qx::conversion::posix {

std::vector<std::string> namesIn(const std::string& directory);
void keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting);
void dropBackup(const std::string& path, const std::string& backupPath) noexcept;
void renameBackup(const std::string& path, const std::string& backupPath);

}  // namespace qx::conversion::posix
