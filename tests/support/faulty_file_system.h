#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "tests/support/pass_through_file_system.h"

// A file system that passes every call through to a real one, except the
// faults it was armed with: each makes one operation fail once, at a chosen
// call or byte, with a chosen errno, as the real call would have failed.
namespace qx::testing {

enum class Operation {
    OpenRead,
    CreateTemporary,  // private and shared temporary files alike
    Write,            // write() and copyFrom(), counted in bytes of one temporary file
    Close,
    SetRights,
    Rename,  // a temporary file's move into place
    Sync,    // the flush before a move that replaces a file
    CreateDirectories,
    SyncDirectory,
    KeepBackup,   // the second name of a file about to be replaced
    AfterRename,  // a failure reported once the move into place is done
};

const char* operationName(Operation operation);

struct Fault {
    Operation operation;
    int errnoValue;
    // The n-th call of the operation (1-based). For Write: the n-th
    // temporary file created.
    int atCall = 1;
    // For Write: the offset in that output of the first byte that does not
    // get written. The bytes before it are written (copied part-way when it
    // falls inside a copyFrom span), then the call throws.
    conversion::Offset atByte = 0;
};

// Where a Write fault went off.
enum class WritePath { None, Write, CopyFrom };

class FaultyFileSystem final : public PassThroughFileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real, std::vector<Fault> faults = {});
    ~FaultyFileSystem() override;

    // How many of the armed faults have gone off.
    int firedCount() const;
    // The path a Write fault went off on, or None.
    WritePath writeFaultPath() const;
    // In order, "move:<target>" for each move into place done and
    // "syncDirectory:<path>" for each directory flush tried.
    const std::vector<std::string>& movesAndFlushes() const;

    std::unique_ptr<conversion::InputFile> openRead(const std::string& path) override;
    std::unique_ptr<conversion::TemporaryFile> createPrivateTemporary(const std::string& directory,
                                                                      const std::string& forPath) override;
    std::unique_ptr<conversion::TemporaryFile> openSharedTemporary(
        const std::string& path, const conversion::InputFile& source) override;
    void createDirectories(const std::string& path) override;
    void syncDirectory(const std::string& path) override;
    conversion::KeptBackup keepBackup(const std::string& path, const std::string& backupPath,
                                      bool replaceExisting) override;

    // Shared with the wrapped files, which outlive no run but may outlive
    // a call.
    struct State;

private:
    std::unique_ptr<conversion::TemporaryFile> wrap(std::unique_ptr<conversion::TemporaryFile> real);

    std::shared_ptr<State> state_;
};

}  // namespace qx::testing
