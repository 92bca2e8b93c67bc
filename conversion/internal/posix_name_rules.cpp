#include "conversion/internal/posix_name_rules.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

#include "conversion/internal/posix_backups.h"
#include "conversion/internal/unique_descriptor.h"
#include "conversion/io_error.h"

namespace qx::conversion::posix {
namespace {

// File systems whose names are their bytes, but for folders marked to fold
// case (ext4, f2fs and tmpfs can): ext4, btrfs, xfs, tmpfs, overlay, f2fs,
// ramfs, proc, sysfs.
constexpr std::array<unsigned long, 9> kExactFileSystems = {
    0xEF53, 0x9123683E, 0x58465342, 0x01021994, 0x794C7630, 0xF2F52010, 0x858458F6, 0x9FA0, 0x62656572,
};

bool marksCaseFolding(const std::string& directory) {
#ifdef FS_CASEFOLD_FL
    const UniqueDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    int flags = 0;
    return fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
#else
    (void)directory;
    return false;
#endif
}

std::string swappedCase(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::vector<std::string> sortedNamesIn(const std::string& directory) {
    std::vector<std::string> names;
    try {
        names = namesIn(directory);
    } catch (const IoError&) {
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Asks the folder itself: a name it holds (one of `asking`), spelt with its
// letters' case swapped, either finds a file or finds nothing. Nothing when
// none of them has a letter to swap.
std::optional<NameRule> askedWith(const std::string& directory, const std::vector<std::string>& asking) {
    const std::vector<std::string> names = sortedNamesIn(directory);
    for (const std::string& name : asking) {
        const std::string other = swappedCase(name);
        if (other == name || std::binary_search(names.begin(), names.end(), other) ||
            !std::binary_search(names.begin(), names.end(), name))
            continue;
        struct stat st {};
        return ::lstat((directory + "/" + other).c_str(), &st) == 0 ? NameRule::IgnoresCase : NameRule::Exact;
    }
    return std::nullopt;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

NameRule nameRuleOf(const std::string& directory) {
    // A folder still to be made gets its parent's rule.
    std::string existing = withoutTrailingSlashes(directory.empty() ? "." : directory);
    struct statfs fs {};
    while (::statfs(existing.c_str(), &fs) != 0) {
        if (existing == "/" || existing == ".")
            return NameRule::IgnoresCase;
        existing = parentOf(existing);
    }
    const auto type = static_cast<unsigned long>(fs.f_type);
    if (std::find(kExactFileSystems.begin(), kExactFileSystems.end(), type) != kExactFileSystems.end())
        return marksCaseFolding(existing) ? NameRule::IgnoresCase : NameRule::Exact;
    // FAT, exFAT, NTFS, SMB, NFS, FUSE...: the folder says, by a name it holds
    // or by its own name in its parent on the same file system. Otherwise the
    // side on which no map is lost.
    if (const auto rule = askedWith(existing, sortedNamesIn(existing)))
        return *rule;
    const std::string parent = parentOf(existing);
    struct stat here {
    }, above{};
    if (::stat(existing.c_str(), &here) == 0 && ::stat(parent.c_str(), &above) == 0 &&
        here.st_dev == above.st_dev) {
        if (const auto rule = askedWith(parent, {lastNameOf(existing)}))
            return *rule;
    }
    return NameRule::IgnoresCase;
}

}  // namespace qx::conversion::posix
