#pragma once

#include <filesystem>
#include <string>

namespace qx::form {

// The window's runs make their temporary file in the process's working
// directory, which each file view moves to the directory it lists.

// Makes `directory` the working directory and remembers it by its full path.
void enterWorkingDirectory(const std::filesystem::path& directory);

// The working directory by its full path, as the core spells paths: the
// system's answer, or, where the system cannot name it any more (it was
// deleted or renamed under the program), the directory last entered, so that
// an error still names the folder it happened in.
std::string workingDirectory();

}  // namespace qx::form
