#include "conversion/backup_names.h"

#include <cstdint>

namespace qx::conversion {
namespace {

// The N of "fileName.~N~", or 0 when `name` is no numbered backup of it.
std::uint64_t backupNumber(std::string_view name, std::string_view fileName) {
    if (!name.starts_with(fileName))
        return 0;
    std::string_view rest = name.substr(fileName.size());
    if (!rest.starts_with(".~") || !rest.ends_with('~') || rest.size() < 4)
        return 0;
    rest = rest.substr(2, rest.size() - 3);
    if (rest.front() == '0')
        return 0;
    std::uint64_t number = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

std::uint64_t highestBackupNumber(std::string_view fileName, const std::vector<std::string>& names) {
    std::uint64_t highest = 0;
    for (const auto& name : names)
        if (const std::uint64_t number = backupNumber(name, fileName); number > highest)
            highest = number;
    return highest;
}

}  // namespace

const std::vector<BackupControlName>& backupControlNames() {
    static const std::vector<BackupControlName> names = {
        {"none", BackupControl::None},         {"off", BackupControl::None},
        {"simple", BackupControl::Simple},     {"never", BackupControl::Simple},
        {"existing", BackupControl::Existing}, {"nil", BackupControl::Existing},
        {"numbered", BackupControl::Numbered}, {"t", BackupControl::Numbered},
    };
    return names;
}

BackupControlWord backupControlNamed(std::string_view word) {
    BackupControlWord found;
    if (word.empty())
        return found;
    for (const auto& [name, control] : backupControlNames()) {
        if (name == word)
            return {control, false};
        if (!name.starts_with(word))
            continue;
        // Two starts that mean the same control are no ambiguity.
        if (found.control && *found.control != control)
            found.ambiguous = true;
        found.control = control;
    }
    if (found.ambiguous)
        found.control.reset();
    return found;
}

BackupName backupFileName(std::string_view fileName, BackupControl control, std::string_view suffix,
                          const std::vector<std::string>& namesInDirectory) {
    const std::uint64_t highest =
        control == BackupControl::Simple ? 0 : highestBackupNumber(fileName, namesInDirectory);
    std::string name(fileName);
    if (control == BackupControl::Numbered || (control == BackupControl::Existing && highest > 0))
        return {name.append(".~").append(std::to_string(highest + 1)).append("~"), false};
    return {name.append(suffix), true};
}

}  // namespace qx::conversion
