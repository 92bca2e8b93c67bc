#pragma once

#include <string>
#include <string_view>

// How the names of one folder compare, as its file system has it.
namespace qx::conversion {

enum class NameRule {
    Exact,        // two names are one only when their bytes are
    IgnoresCase,  // names differing only in the case of their letters are one (FAT, exFAT, NTFS, SMB,
                  // Windows)
};

// The system's usual rule, for names that no folder can be asked about.
#ifdef _WIN32
inline constexpr NameRule kSystemNameRule = NameRule::IgnoresCase;
#else
inline constexpr NameRule kSystemNameRule = NameRule::Exact;
#endif

// One key for every spelling of a name that the rule takes for one name.
std::string nameKey(NameRule rule, std::string_view name);

}  // namespace qx::conversion
