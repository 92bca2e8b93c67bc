#pragma once

#include <string>
#include <vector>

// The Windows file system's directory listing and backup names
// (FileSystem::namesIn, keepBackup, dropBackup).
namespace qx::conversion::windows {

// With a `prefix`, the names that begin with it as the system compares
// names, and any whose short name does.
std::vector<std::string> namesIn(const std::string& directory, const std::string& prefix = {});
void keepBackup(const std::string& path, const std::string& backupPath, bool replaceExisting);
void dropBackup(const std::string& path, const std::string& backupPath) noexcept;

}  // namespace qx::conversion::windows
