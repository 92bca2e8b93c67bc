#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// Every file operation of a conversion goes through these interfaces, so that
// the window, the command line and the tests share one code path and a test
// can make any single operation fail. All failures throw qx::IoError.
namespace qx {

using Offset = std::uint64_t;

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
    virtual bool copyFrom(InputFile& /*source*/, Offset /*offset*/, Offset /*length*/) {
        return false;
    }

    // Pushes the written bytes to the storage device.
    virtual void sync() = 0;

    // Finishes every pending write and closes the file; throws on failure.
    virtual void close() = 0;
};

enum class EntryType { Missing, RegularFile, Directory, SymbolicLink, Other };

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file (following symbolic links). A directory,
    // FIFO, device or socket is refused at once, never waited on.
    virtual std::unique_ptr<InputFile> openRead(const std::string& path) = 0;

    // Creates the file empty. Whatever stood under that name before (a file
    // or a symbolic link) is removed first, never followed or written through.
    virtual std::unique_ptr<OutputFile> createFresh(const std::string& path) = 0;

    // Creates a new empty file with a name of its own next to `target` (in the
    // same directory) and stores its path in `createdPath`.
    virtual std::unique_ptr<OutputFile> createUniqueNear(const std::string& target,
                                                         std::string& createdPath) = 0;

    // What the name itself is (a symbolic link is not followed).
    virtual EntryType entryType(const std::string& path) = 0;

    // True when the path names a directory (following symbolic links).
    virtual bool isDirectory(const std::string& path) = 0;

    // Creates the directory together with any missing parents.
    virtual void createDirectories(const std::string& path) = 0;

    // Removes a file or a symbolic link (not what it points to).
    virtual void remove(const std::string& path) = 0;

    // Moves a file over `to`, replacing it atomically. Fails with EXDEV
    // across file systems.
    virtual void rename(const std::string& from, const std::string& to) = 0;
};

// The operating system's file system.
FileSystem& systemFileSystem();

}  // namespace qx
