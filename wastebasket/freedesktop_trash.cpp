#include "wastebasket/freedesktop_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "wastebasket/system_wastebasket.h"
#include "wastebasket/trash_info.h"

namespace qx::wastebasket {
namespace {

namespace text = conversion::text;
using conversion::Binning;
using conversion::WastebasketKind;

constexpr std::string_view kInfoSuffix = ".trashinfo";
// A name in files/ and info/ (with the suffix) must fit the file system.
constexpr std::size_t kLongestName = NAME_MAX - kInfoSuffix.size();
// Trashed files of one name get ".2", ".3" and on; past this many, a name
// of the process and the time is taken instead of looking further.
constexpr int kNumberedNames = 100;

std::string systemReason(int errnoValue) {
    return conversion::IoError::fromErrno(errnoValue).systemDescription();
}

Binning refusedWith(int errnoValue) {
    return {false, text::wastebasketRefused(WastebasketKind::Trash, systemReason(errnoValue))};
}

std::string parentOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string nameOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<std::string> realFolder(const std::string& folder, int& error) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (!real) {
        error = errno;
        return std::nullopt;
    }
    return std::string(real.get());
}

// A folder of ours: made with only our rights when missing, and then a real
// folder (not a link to one) that this user owns.
bool ownFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The same with any missing parents (the data folder itself may be missing).
bool ownFolderWithParents(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        const std::string parent = parentOf(path);
        if (parent != path && !ownFolderWithParents(parent))
            return false;
    }
    return ownFolder(path);
}

bool hasFilesAndInfo(const std::string& trash) {
    return ownFolder(trash + "/files") && ownFolder(trash + "/info");
}

// The device the path is on, or would be once made: that of the nearest
// thing that stands on its way (a file where a folder should be included:
// the trash then cannot be made, and says so).
std::optional<dev_t> deviceOfPlace(std::string path) {
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            return st.st_dev;
        if (path == "/" || path == ".")
            return std::nullopt;
        path = parentOf(path);
    }
}

// The top directory of the file system holding `folder`: its last ancestor
// on `device`.
std::string topDirectoryOf(const std::string& folder, dev_t device) {
    std::string top = folder;
    while (top != "/") {
        const std::string parent = parentOf(top);
        struct stat st {};
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// An administrator's $topdir/.Trash: a real folder with the sticky bit, or
// none to use at all.
bool adminTrashUsable(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > 1 << 16)
            break;
    }
    ::close(fd);
    return bytes;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Claims `infoPath` with its whole text in one step: written into an
// unnamed file of the info folder that then gets the name, unless one
// stands there (EEXIST). A kill leaves no info file, empty or half-written.
// Where the file system has no unnamed files, the name is created with
// O_EXCL and then written. 0, or the errno value.
int claimInfoFile(const std::string& infoFolder, const std::string& infoPath, const std::string& text) {
    int fd = ::open(infoFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        int result = writeAll(fd, text) ? 0 : errno;
        if (result == 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, infoPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
                result = errno;
        }
        ::close(fd);
        if (result != ENOENT)  // ENOENT: no /proc to name the file by
            return result;
    }
    fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    const bool written = writeAll(fd, text);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int e = written ? errno : writeError;
        ::unlink(infoPath.c_str());
        return e;
    }
    return 0;
}

// Renames unless a file stands at `to` (then EEXIST).
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The entry's name in files/ (and, with the suffix, in info/): the file's
// own name, then with ".2", ".3"..., cut to fit.
std::string entryName(const std::string& fileName, int number) {
    std::string suffix;
    if (number > kNumberedNames) {
        suffix.append(".").append(std::to_string(::getpid())).append("-");
        suffix.append(std::to_string(std::time(nullptr))).append("-");
    } else if (number > 1) {
        suffix.append(".");
    }
    if (number > 1)
        suffix.append(std::to_string(number));
    return fileName.substr(0, kLongestName - suffix.size()) + suffix;
}

std::string homeDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

}  // namespace

FreedesktopTrash::FreedesktopTrash() : followsEnvironment_(true) {}

FreedesktopTrash::FreedesktopTrash(std::string dataHome) : dataHome_(std::move(dataHome)) {}

Binning FreedesktopTrash::sendToWastebasket(const std::string& path, const std::string& originalPath) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return refusedWith(errno);
    int error = 0;
    const auto folder = realFolder(parentOf(originalPath), error);
    if (!folder)
        return refusedWith(error);
    const std::string absoluteOriginal = joined(*folder, nameOf(originalPath));

    std::lock_guard lock(mutex_);
    if (followsEnvironment_) {
        // Read at each file: a home that moves takes its trash with it.
        if (std::string home = homeDataFolder(); home != dataHome_) {
            dataHome_ = std::move(home);
            known_.clear();
        }
    }
    for (int attempt = 0;; ++attempt) {
        std::string refusal;
        const auto trash = trashFor(st.st_dev, *folder, refusal);
        if (!trash)
            return {false, refusal};
        Binning binning = moveIn(*trash, path, absoluteOriginal);
        // A trash directory removed since it was found is made again, once.
        if (binning.taken || attempt == 1 || hasFilesAndInfo(trash->path))
            return binning;
        known_.erase(st.st_dev);
    }
}

std::optional<FreedesktopTrash::TrashDirectory> FreedesktopTrash::trashFor(dev_t device,
                                                                           const std::string& folder,
                                                                           std::string& refusal) {
    if (const auto found = known_.find(device); found != known_.end())
        return found->second;
    auto trash = establish(device, folder, refusal);
    if (trash)
        known_.emplace(device, *trash);
    return trash;
}

std::optional<FreedesktopTrash::TrashDirectory> FreedesktopTrash::establish(dev_t device,
                                                                            const std::string& folder,
                                                                            std::string& refusal) {
    refusal = text::noWastebasketFor(WastebasketKind::Trash);
    // Without a home there is no telling whether the file's file system is
    // the home's, whose top directory (the root, often) takes no trash.
    if (dataHome_.empty())
        return std::nullopt;
    // The home trash takes the files of its own file system.
    if (deviceOfPlace(dataHome_ + "/Trash") == device) {
        const std::string home = dataHome_ + "/Trash";
        errno = 0;
        if (ownFolderWithParents(home) && hasFilesAndInfo(home))
            return TrashDirectory{home, {}};
        const int e = errno;
        if (e != 0)
            refusal = text::wastebasketRefused(WastebasketKind::Trash, systemReason(e));
        return std::nullopt;
    }
    // Any other file system has its own, at its top directory.
    const std::string top = topDirectoryOf(folder, device);
    const std::string uid = std::to_string(::getuid());
    const std::string admin = joined(top, ".Trash");
    if (adminTrashUsable(admin)) {
        const std::string mine = admin + "/" + uid;
        if (ownFolder(mine) && hasFilesAndInfo(mine))
            return TrashDirectory{mine, top};
    }
    const std::string own = joined(top, ".Trash-" + uid);
    if (ownFolder(own) && hasFilesAndInfo(own))
        return TrashDirectory{own, top};
    return std::nullopt;
}

Binning FreedesktopTrash::moveIn(const TrashDirectory& trash, const std::string& path,
                                 const std::string& absoluteOriginal) {
    const std::string recorded =
        trash.topDirectory.empty()
            ? absoluteOriginal
            : absoluteOriginal.substr(trash.topDirectory == "/" ? 1 : trash.topDirectory.size() + 1);
    const std::string info = trashInfoText(recorded, std::time(nullptr));
    const std::string fileName = nameOf(absoluteOriginal);
    for (int number = 1;; ++number) {
        const std::string name = entryName(fileName, number);
        const std::string infoPath = trash.path + "/info/" + name + std::string(kInfoSuffix);
        const std::string filesPath = trash.path + "/files/" + name;
        // The info file first, created afresh: its name is the entry's claim.
        int claimed = claimInfoFile(trash.path + "/info", infoPath, info);
        if (claimed == EEXIST && !exists(filesPath) &&
            trashInfoPath(readSmallFile(infoPath).value_or("")) == recorded) {
            // An entry a killed run claimed for this very path and never
            // filled: this file completes it.
            const int fd = ::open(infoPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
            claimed = fd >= 0 && writeAll(fd, info) ? 0 : errno;
            if (fd >= 0 && ::close(fd) != 0 && claimed == 0)
                claimed = errno;
        }
        if (claimed == EEXIST)
            continue;
        if (claimed != 0)
            return refusedWith(claimed);
        const int moved = renameNoReplace(path, filesPath);
        if (moved == 0)
            return {true, {}};
        ::unlink(infoPath.c_str());
        // A file without its info file holds that name: the next one.
        if (moved != EEXIST)
            return refusedWith(moved);
    }
}

std::unique_ptr<conversion::Wastebasket> systemWastebasket() { return std::make_unique<FreedesktopTrash>(); }

}  // namespace qx::wastebasket
