#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/name_rules.h"

// Every file operation of a conversion goes through these interfaces, so that
// the window, the command line and the tests share one code path and a test
// can make any single operation fail. All failures throw qx::IoError, which
// names the operation and the path.
namespace qx::conversion {

using Offset = std::uint64_t;

// Who may use a file: its permission bits, and its owner and group where the
// system keeps them. On Windows the bits say only whether the file is
// read-only (no write bit) or not.
struct FileRights {
    std::uint32_t permissions = 0644;
    std::optional<std::uint32_t> owner;
    std::optional<std::uint32_t> group;
};

// How rights are given to a converted map.
enum class RightsUse {
    Replace,  // exactly those of the file it replaces, owner and group where allowed
    NewFile,  // the source's permission bits under the file-creation mask, as cp does
};

// One file, whatever its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What an open file looked like at one moment. Any write to it, a rewrite in
// place of the same length included, changes at least one of these.
struct FileStamp {
    Offset size = 0;
    std::int64_t modified = 0;  // last write, in the system's ticks
    std::int64_t changed = 0;   // last change of data or metadata; 0 where there is none
    FileIdentity identity;
    bool operator==(const FileStamp&) const = default;
};

// A source map, open for reading.
class InputFile {
public:
    virtual ~InputFile() = default;

    // Size in bytes, taken when the file was opened.
    virtual Offset size() const = 0;

    // Bytes [offset, offset + length), cut at the end of the file. The span
    // stays valid until the next call on this file.
    virtual std::span<const std::uint8_t> view(Offset offset, std::size_t length) = 0;

    // The system's handle for in-kernel copies, or -1.
    virtual int nativeHandle() const { return -1; }

    // The file's rights, as they were when it was opened.
    virtual FileRights rights() const { return {}; }

    // Which file this is, where the system can tell.
    virtual std::optional<FileIdentity> identity() const { return std::nullopt; }

    // The file as it stood when it was opened, and as it stands now (read
    // afresh from the open file, whatever its name now names), where the
    // system can tell. A map whose two stamps differ was written to while it
    // was read.
    virtual std::optional<FileStamp> openingStamp() const { return std::nullopt; }
    virtual std::optional<FileStamp> currentStamp() { return std::nullopt; }

    // Where the file system's times cannot show a write (FAT and exFAT, FUSE
    // mounts), reads what the views returned once more and tells whether any
    // byte is different now; false elsewhere, where the stamps tell.
    virtual bool bytesChangedSinceRead() { return false; }
};

// A file being written from its start.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    virtual void write(std::span<const std::uint8_t> bytes) = 0;

    // Appends bytes [offset, offset + length) of the source without going
    // through the caller's memory, when the implementation can (an in-kernel
    // copy); returns false, having done nothing, when it cannot. The copy may
    // finish later: a failure then surfaces from a later call or from close().
    // It never disturbs a view the caller holds on the source.
    virtual bool copyFrom(InputFile& /*source*/, Offset /*offset*/, Offset /*length*/) { return false; }

    // Whether copyFrom can take spans of this source at all; a caller asks
    // once and otherwise writes.
    virtual bool canCopyFrom(const InputFile& /*source*/) const { return false; }

    // Says that spans of this source are about to come to copyFrom, so that
    // the implementation can get ready for them (start a thread) while the
    // caller reads the first ones.
    virtual void expectCopiesFrom(const InputFile& /*source*/) {}

    // Finishes every pending write; nothing is written after it. Throws on
    // failure.
    virtual void close() = 0;
};

// The file a map is converted into before it is put in place. It belongs to
// the run that made it: no other run writes it, moves it or removes it. After
// close() it stays the run's until it is moved into place or discarded; if
// neither happens, its destructor discards it.
class TemporaryFile : public OutputFile {
public:
    // The path that errors name.
    virtual const std::string& path() const = 0;

    // The written bytes (after close()), for a copy to another file system.
    virtual std::unique_ptr<InputFile> openContents() = 0;

    // Gives the file its rights before it is moved into place.
    virtual void applyRights(const FileRights& rights, RightsUse use) = 0;

    // Moves the closed file over `target`, replacing whatever file stands
    // there in one step. With `flushFirst` its bytes reach the disk before
    // the move, so that a power cut leaves the old file or the new one;
    // without it the caller found nothing under `target`, and a file that
    // came there since is flushed for and replaced all the same. A run
    // killed at any moment, its flush included, leaves no copy of the file
    // under another name, but for the instant of the move itself. Throws an
    // error whose crossDevice() is true, having done nothing, when `target`
    // lies on another file system.
    virtual void moveTo(const std::string& target, bool flushFirst) = 0;

    // The quick way for the common case: gives the closed file `rights` as
    // a new file's and puts it under `target` when nothing stands there.
    // False, having moved nothing, whenever that cannot be done in one step
    // (a file is there, the directory is missing, another file system, or
    // any failure): the caller then takes moveTo's way, which says why.
    virtual bool moveToIfAbsent(const std::string& /*target*/, const FileRights& /*rights*/) { return false; }

    // Removes the file: nothing of it is left. Never throws.
    virtual void discard() noexcept = 0;
};

// A backup name given to a file about to be replaced.
struct KeptBackup {
    std::string path;
    // The private name that holds what stood under `path` before, or empty.
    std::string olderBackup;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file (following symbolic links). A directory,
    // FIFO, device or socket is refused at once, never waited on.
    virtual std::unique_ptr<InputFile> openRead(const std::string& path) = 0;

    // A temporary file in `directory` that no other program can open, meet or
    // be left with: it gets a name only when it is moved into place. Where
    // the file system has no unnamed files it has a private name of its own
    // from the start, which the sweep of stale names (private_names.h) of a
    // later run removes if this run is killed. `forPath` is the output it is
    // meant for, which its errors name.
    virtual std::unique_ptr<TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                                  const std::string& forPath) = 0;

    // The temporary file under the fixed name `path`, emptied and held by
    // this run alone. Refused when another conversion holds it, and when it
    // is the map `source` itself. Whatever else stood under the name (a
    // symbolic link, a second name of another file) is never written through.
    virtual std::unique_ptr<TemporaryFile> openSharedTemporary(const std::string& path,
                                                               const InputFile& source) = 0;

    // The rights of the regular file at `path` (following symbolic links), or
    // nothing when no such file stands there.
    virtual std::optional<FileRights> rightsOf(const std::string& path) = 0;

    // Which file stands at `path` (following symbolic links), or nothing when
    // none does or the system cannot tell.
    virtual std::optional<FileIdentity> identityAt(const std::string& path) = 0;

    // How the names of `directory` compare, as its file system has it (a
    // folder still to be made: as its nearest existing parent's). Where the
    // system cannot tell: as a folder that ignores case, the side on which
    // no map is lost.
    virtual NameRule nameRuleOf(const std::string& /*directory*/) { return NameRule::Exact; }
    // The longest file name, in bytes, that `directory` takes; SIZE_MAX
    // where the system cannot tell.
    virtual std::size_t longestNameIn(const std::string& /*directory*/) { return SIZE_MAX; }

    // True when the path names a directory (following symbolic links).
    virtual bool isDirectory(const std::string& path) = 0;

    // Creates the directory together with any missing parents.
    virtual void createDirectories(const std::string& path) = 0;

    // Pushes the directory's entries to the storage device.
    virtual void syncDirectory(const std::string& path) = 0;

    // The names of the entries of a directory, "." and ".." left out.
    virtual std::vector<std::string> namesIn(const std::string& directory) = 0;
    // At least the names in `directory` that begin with `prefix` (more may
    // come): a folder of thousands of maps is listed whole for each map's
    // backup name otherwise, which a system that filters names itself spares.
    virtual std::vector<std::string> namesStartingWith(const std::string& directory,
                                                       const std::string& prefix) {
        (void)prefix;
        return namesIn(directory);
    }

    // Removes what killed runs left in `directory` (private names no run can
    // still own), the first time this process asks; createPrivateTemporary
    // does so too.
    virtual void removeLeftovers(const std::string& /*directory*/) {}

    // Gives the file at `path` (the name itself, not what a link points to)
    // a second name `backupPath` in the same directory: a hard link, or a
    // copy with the file's rights where the file system has no links. A file
    // under `backupPath` is replaced only with `replaceExisting`; otherwise
    // the call fails with Reason::Exists, having done nothing. A file it
    // replaces is not lost yet: it is moved to a private name beside it
    // (private_names.h), which the result carries, until dropBackup gives it
    // its name back or releaseBackup lets it go.
    virtual KeptBackup keepBackup(const std::string& path, const std::string& backupPath,
                                  bool replaceExisting) = 0;

    // The file at `path` was to be replaced and may not have been: while
    // the backup is that very file or holds its bytes, the backup goes again
    // (nothing is lost then) and an older backup gets its name back;
    // otherwise the backup stays and the older one goes. Never throws.
    virtual void dropBackup(const std::string& path, const KeptBackup& backup) noexcept = 0;

    // The file at `path` is replaced: the older backup, if any, goes. Never
    // throws.
    virtual void releaseBackup(const KeptBackup& backup) noexcept = 0;

    // Gives the file at `path` the name `backupPath` in the same directory,
    // in one step, unless a file stands there (then Reason::Exists, having
    // done nothing).
    virtual void renameBackup(const std::string& path, const std::string& backupPath) = 0;
};

// The operating system's file system.
FileSystem& systemFileSystem();

}  // namespace qx::conversion
