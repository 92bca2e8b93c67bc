/*
 * Wraps a real file system and makes chosen operations fail once with a chosen errno, throwing the
 * IoError the real call would throw. One State, shared through a shared_ptr by the file system and
 * every file it hands out, counts calls per operation and keeps the armed faults and the order of
 * moves and directory flushes. Write faults are tied to a temporary file when it is created, by
 * the order of creation, and then go off at a byte offset inside write() or copyFrom(). Input
 * files are wrapped too, and unwrapped again before they reach a real temporary file, so the real
 * copy checks see the real source.
 */
#include "tests/support/faulty_file_system.h"

#include <array>
#include <optional>

#include "conversion/io_error.h"

namespace qx::testing {

// Gives "?" for a value outside the enum.
const char* operationName(Operation operation) {
    switch (operation) {
        case Operation::OpenRead:
            return "openRead";
        case Operation::CreateTemporary:
            return "createTemporary";
        case Operation::Write:
            return "write";
        case Operation::Close:
            return "close";
        case Operation::SetRights:
            return "setRights";
        case Operation::Rename:
            return "rename";
        case Operation::Sync:
            return "sync";
        case Operation::CreateDirectories:
            return "createDirectories";
        case Operation::SyncDirectory:
            return "syncDirectory";
        case Operation::KeepBackup:
            return "keepBackup";
        case Operation::AfterRename:
            return "afterRename";
    }
    return "?";
}

struct FaultyFileSystem::State {
    struct Armed {
        Fault fault;
        bool fired = false;
    };
    std::vector<Armed> faults;
    // Indexed by the Operation's value, so the size must grow with the enum.
    std::array<int, 11> calls{};  // one per Operation
    int outputsCreated = 0;
    WritePath writePath = WritePath::None;
    std::vector<std::string> movesAndFlushes;

    // Counts a call of `operation` and throws when a fault is armed for it,
    // naming what the real call would name.
    void call(Operation operation, std::string_view what, const std::string& path) {
        // The pre-increment makes the count 1-based, like atCall, and every call counts whether or
        // not a fault fires.
        const int n = ++calls[static_cast<std::size_t>(operation)];
        for (auto& armed : faults) {
            // fired makes each fault go off once; of two faults armed for the same call, the first
            // in the list wins.
            if (!armed.fired && armed.fault.operation == operation && armed.fault.atCall == n) {
                armed.fired = true;
                // Thrown before the wrapper forwards, so the real operation never happens.
                throw conversion::IoError::system(armed.fault.errnoValue, what, path);
            }
        }
    }

    // Counts a new output file and hands it the Write fault armed for it.
    Armed* outputCreated() {
        // For Write, atCall counts temporary files created, not write calls; at most one fault,
        // the first unfired match, goes to the new file.
        const int n = ++outputsCreated;
        for (auto& armed : faults)
            if (!armed.fired && armed.fault.operation == Operation::Write && armed.fault.atCall == n)
                return &armed;
        return nullptr;
    }
};

namespace {

using State = FaultyFileSystem::State;

class FaultyInputFile final : public conversion::InputFile {
public:
    explicit FaultyInputFile(std::unique_ptr<conversion::InputFile> real) : real_(std::move(real)) {}

    conversion::Offset size() const override { return real_->size(); }
    std::span<const std::uint8_t> view(conversion::Offset offset, std::size_t length) override {
        return real_->view(offset, length);
    }
    int nativeHandle() const override { return real_->nativeHandle(); }
    conversion::FileRights rights() const override { return real_->rights(); }
    std::optional<conversion::FileIdentity> identity() const override { return real_->identity(); }

    conversion::InputFile& real() { return *real_; }
    const conversion::InputFile& real() const { return *real_; }

private:
    std::unique_ptr<conversion::InputFile> real_;
};

// The real file behind a source handed back to us.
conversion::InputFile& unwrap(conversion::InputFile& source) {
    // The real temporary file decides whether and how to copy by the file it knows, which is the
    // inner one, not this wrapper.
    if (auto* faulty = dynamic_cast<FaultyInputFile*>(&source))
        return faulty->real();
    return source;
}
const conversion::InputFile& unwrap(const conversion::InputFile& source) {
    if (const auto* faulty = dynamic_cast<const FaultyInputFile*>(&source))
        return faulty->real();
    return source;
}

class FaultyTemporaryFile final : public conversion::TemporaryFile {
public:
    FaultyTemporaryFile(std::unique_ptr<conversion::TemporaryFile> real, std::shared_ptr<State> state,
                        State::Armed* writeFault)
        : real_(std::move(real)), state_(std::move(state)), writeFault_(writeFault) {}

    const std::string& path() const override { return real_->path(); }

    void write(std::span<const std::uint8_t> bytes) override {
        // With written_ 10, atByte 14 and 8 bytes, cut is 4: bytes 10 to 13 are written, then
        // fire() throws. written_ is not advanced for them, as a fired fault is never checked
        // again.
        if (const auto cut = faultInside(bytes.size())) {
            if (*cut > 0)
                real_->write(bytes.first(static_cast<std::size_t>(*cut)));
            fire(WritePath::Write);
        }
        real_->write(bytes);
        written_ += bytes.size();
    }

    bool canCopyFrom(const conversion::InputFile& source) const override {
        return real_->canCopyFrom(unwrap(source));
    }

    void expectCopiesFrom(const conversion::InputFile& source) override {
        real_->expectCopiesFrom(unwrap(source));
    }

    bool copyFrom(conversion::InputFile& source, conversion::Offset offset,
                  conversion::Offset length) override {
        conversion::InputFile& realSource = unwrap(source);
        // When the real file refuses the part-copy, or cannot copy at all with the fault on the
        // first byte, false sends the caller to write(), where the same fault goes off and is
        // recorded as WritePath::Write.
        if (const auto cut = faultInside(length)) {
            if (*cut > 0) {
                if (!real_->copyFrom(realSource, offset, *cut))
                    return false;  // the caller writes instead and meets the fault there
                written_ += *cut;
            } else if (!real_->canCopyFrom(realSource)) {
                return false;
            }
            fire(WritePath::CopyFrom);
        }
        if (!real_->copyFrom(realSource, offset, length))
            return false;
        written_ += length;
        return true;
    }

    void close() override {
        // Counted before the real close, so a Close fault leaves the real file open.
        state_->call(Operation::Close, conversion::operation::kWriteTemporary, path());
        real_->close();
    }

    std::unique_ptr<conversion::InputFile> openContents() override {
        // Wrapped again so that, used later as a copy source, it is unwrapped like any other
        // input; this open is not counted as an OpenRead.
        return std::make_unique<FaultyInputFile>(real_->openContents());
    }

    void applyRights(const conversion::FileRights& rights, conversion::RightsUse use) override {
        state_->call(Operation::SetRights, conversion::operation::kSetRights, path());
        real_->applyRights(rights, use);
    }

    void moveTo(const std::string& target, bool flushFirst) override {
        // A Rename fault stops the move before the flush; Sync is counted only when the move
        // flushes first.
        state_->call(Operation::Rename, conversion::operation::kPlace, target);
        if (flushFirst)
            state_->call(Operation::Sync, conversion::operation::kFlush, target);
        real_->moveTo(target, flushFirst);
        // Recorded only after the real move returns, so the list holds only moves that were done.
        state_->movesAndFlushes.push_back("move:" + target);
        // An AfterRename fault is thrown with the file already in place under `target`.
        state_->call(Operation::AfterRename, conversion::operation::kPlace, target);
    }

    void discard() noexcept override { real_->discard(); }

private:
    // How many of the next `length` bytes go out before the fault byte, when
    // the fault byte lies among them.
    std::optional<conversion::Offset> faultInside(conversion::Offset length) const {
        // Nothing to do without a fault or once it has gone off.
        if (!writeFault_ || writeFault_->fired)
            return std::nullopt;
        const conversion::Offset at = writeFault_->fault.atByte;
        // The fault must lie in [written_, written_ + length): for written_ 10 and length 8,
        // offsets 10 to 17.
        if (at < written_ || at >= written_ + length)
            return std::nullopt;
        return at - written_;
    }

    [[noreturn]] void fire(WritePath path) {
        writeFault_->fired = true;
        state_->writePath = path;
        throw conversion::IoError::system(writeFault_->fault.errnoValue,
                                          conversion::operation::kWriteTemporary, this->path());
    }

    std::unique_ptr<conversion::TemporaryFile> real_;
    std::shared_ptr<State> state_;
    State::Armed* writeFault_;
    conversion::Offset written_ = 0;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& real, std::vector<Fault> faults)
    : PassThroughFileSystem(real), state_(std::make_shared<State>()) {
    for (const auto& fault : faults)
        state_->faults.push_back({fault});
}

FaultyFileSystem::~FaultyFileSystem() = default;

int FaultyFileSystem::firedCount() const {
    int fired = 0;
    for (const auto& armed : state_->faults)
        fired += armed.fired ? 1 : 0;
    return fired;
}

WritePath FaultyFileSystem::writeFaultPath() const { return state_->writePath; }

const std::vector<std::string>& FaultyFileSystem::movesAndFlushes() const { return state_->movesAndFlushes; }

std::unique_ptr<conversion::InputFile> FaultyFileSystem::openRead(const std::string& path) {
    state_->call(Operation::OpenRead, conversion::operation::kOpenMap, path);
    // Counted before the real open, so an OpenRead fault opens nothing.
    return std::make_unique<FaultyInputFile>(real().openRead(path));
}

std::unique_ptr<conversion::TemporaryFile> FaultyFileSystem::wrap(
    std::unique_ptr<conversion::TemporaryFile> real) {
    // Private and shared temporaries share one creation count for Write faults.
    State::Armed* writeFault = state_->outputCreated();
    return std::make_unique<FaultyTemporaryFile>(std::move(real), state_, writeFault);
}

std::unique_ptr<conversion::TemporaryFile> FaultyFileSystem::createPrivateTemporary(
    const std::string& directory, const std::string& forPath) {
    // A CreateTemporary fault throws before the real file exists, so wrap() never runs and the
    // Write count does not advance.
    state_->call(Operation::CreateTemporary, conversion::operation::kCreateTemporary, forPath);
    return wrap(real().createPrivateTemporary(directory, forPath));
}

std::unique_ptr<conversion::TemporaryFile> FaultyFileSystem::openSharedTemporary(
    const std::string& path, const conversion::InputFile& source) {
    state_->call(Operation::CreateTemporary, conversion::operation::kCreateTemporary, path);
    return wrap(real().openSharedTemporary(path, source));
}

void FaultyFileSystem::createDirectories(const std::string& path) {
    state_->call(Operation::CreateDirectories, conversion::operation::kCreateDirectory, path);
    real().createDirectories(path);
}

void FaultyFileSystem::syncDirectory(const std::string& path) {
    // Recorded before the call, so a flush that fails still appears in the list.
    state_->movesAndFlushes.push_back("syncDirectory:" + path);
    state_->call(Operation::SyncDirectory, conversion::operation::kSyncDirectory, path);
    real().syncDirectory(path);
}

}  // namespace qx::testing

namespace qx::testing {

conversion::KeptBackup FaultyFileSystem::keepBackup(const std::string& path, const std::string& backupPath,
                                                    bool replaceExisting) {
    // Named by the backup's path, as the real call would name it.
    state_->call(Operation::KeepBackup, conversion::operation::kKeepBackup, backupPath);
    return real().keepBackup(path, backupPath, replaceExisting);
}

}  // namespace qx::testing
