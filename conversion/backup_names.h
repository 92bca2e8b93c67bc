#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/name_rules.h"

// Backup names as GNU cp and mv make them.
namespace qx::conversion {

enum class BackupControl {
    None,      // no backups, even when asked for one
    Numbered,  // NAME.~N~, one more than the highest N there
    Existing,  // numbered where NAME has numbered backups already, simple otherwise
    Simple,    // NAME followed by the suffix, replacing an older one
};

// The control a word names, as --backup and VERSION_CONTROL take it:
// "none"/"off", "numbered"/"t", "existing"/"nil", "simple"/"never", or an
// unambiguous start of one of them. Nothing when the word names none.
struct BackupControlWord {
    std::optional<BackupControl> control;
    bool ambiguous = false;  // the word starts more than one of them
};
BackupControlWord backupControlNamed(std::string_view word);

// The words backupControlNamed takes, in the order GNU lists them, each with
// the control it names.
struct BackupControlName {
    std::string_view word;
    BackupControl control;
};
const std::vector<BackupControlName>& backupControlNames();

// The backup of a file: its name, and whether it replaces a file that may
// stand there (a simple backup does; a numbered one never).
struct BackupName {
    std::string fileName;
    bool replacesOlder = false;
};

// The backup of `fileName` under `control` (not None), given the names that
// stand in its directory now, how that directory compares names and the
// longest name it holds, in bytes.
BackupName backupFileName(std::string_view fileName, BackupControl control, std::string_view suffix,
                          const std::vector<std::string>& namesInDirectory, NameRule rule = NameRule::Exact,
                          std::size_t longestName = SIZE_MAX);

}  // namespace qx::conversion
