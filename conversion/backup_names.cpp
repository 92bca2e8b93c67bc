#include "conversion/backup_names.h"

#include <algorithm>
#include <cstdint>

namespace qx::conversion {
namespace {

// The N of "fileName.~N~", or 0 when `name` is no numbered backup of it:
// its part before ".~N~" is the file's name as the folder's rule compares
// names (after "A.map.~1~", "a.map" takes ~2~ where the folder ignores case).
std::uint64_t backupNumber(std::string_view name, const std::string& fileNameKey, NameRule rule) {
    if (!name.ends_with('~'))
        return 0;
    const std::size_t mark = name.rfind(".~", name.size() - 1);
    if (mark == std::string_view::npos || name.size() < mark + 3)
        return 0;
    const std::string_view digits = name.substr(mark + 2, name.size() - mark - 3);
    if (digits.empty() || digits.front() == '0')
        return 0;
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return nameKey(rule, name.substr(0, mark)) == fileNameKey ? number : 0;
}

std::uint64_t highestBackupNumber(std::string_view fileName, const std::vector<std::string>& names,
                                  NameRule rule) {
    const std::string fileNameKey = nameKey(rule, fileName);
    std::uint64_t highest = 0;
    for (const auto& name : names)
        if (const std::uint64_t number = backupNumber(name, fileNameKey, rule); number > highest)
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
                          const std::vector<std::string>& namesInDirectory, NameRule rule,
                          std::size_t longestName) {
    const std::uint64_t highest =
        control == BackupControl::Simple ? 0 : highestBackupNumber(fileName, namesInDirectory, rule);
    std::string name(fileName);
    if (control == BackupControl::Numbered || (control == BackupControl::Existing && highest > 0)) {
        name.append(".~").append(std::to_string(highest + 1)).append("~");
        // As cp shortens a numbered name the folder cannot hold: the file's
        // own name, its end given up for a "~" where needed, one byte short
        // of the longest.
        if (longestName >= 2 && name.size() > longestName - 1)
            name = std::string(fileName.substr(0, std::min(fileName.size(), longestName - 2))) + "~";
        return {name, false};
    }
    return {name.append(suffix), true};
}

}  // namespace qx::conversion
