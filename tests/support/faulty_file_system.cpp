#include "faulty_file_system.h"

#include <array>
#include <optional>

#include "io_error.h"

namespace qx::faults {

const char* operationName(Operation operation) {
    switch (operation) {
    case Operation::OpenRead: return "openRead";
    case Operation::CreateFresh: return "createFresh";
    case Operation::CreateUniqueNear: return "createUniqueNear";
    case Operation::Write: return "write";
    case Operation::Sync: return "sync";
    case Operation::Close: return "close";
    case Operation::Rename: return "rename";
    case Operation::Remove: return "remove";
    case Operation::CreateDirectories: return "createDirectories";
    }
    return "?";
}

struct FaultyFileSystem::State {
    struct Armed {
        Fault fault;
        bool fired = false;
    };
    std::vector<Armed> faults;
    std::array<int, 9> calls{};
    int outputsCreated = 0;
    WritePath writePath = WritePath::None;

    // Counts a call of `operation` and throws when a fault is armed for it.
    void call(Operation operation) {
        const int n = ++calls[static_cast<std::size_t>(operation)];
        for (auto& armed : faults) {
            if (!armed.fired && armed.fault.operation == operation && armed.fault.atCall == n) {
                armed.fired = true;
                throw IoError::fromErrno(armed.fault.errnoValue);
            }
        }
    }

    // Counts a new output file and hands it the Write fault armed for it.
    Armed* outputCreated() {
        const int n = ++outputsCreated;
        for (auto& armed : faults)
            if (!armed.fired && armed.fault.operation == Operation::Write && armed.fault.atCall == n)
                return &armed;
        return nullptr;
    }
};

namespace {

using State = FaultyFileSystem::State;

class FaultyInputFile final : public InputFile {
public:
    explicit FaultyInputFile(std::unique_ptr<InputFile> real) : real_(std::move(real)) {}

    Offset size() const override { return real_->size(); }
    std::span<const std::uint8_t> view(Offset offset, std::size_t length) override {
        return real_->view(offset, length);
    }
    int nativeHandle() const override { return real_->nativeHandle(); }

    InputFile& real() { return *real_; }

private:
    std::unique_ptr<InputFile> real_;
};

// The real file behind a source handed back to us.
InputFile& unwrap(InputFile& source) {
    if (auto* faulty = dynamic_cast<FaultyInputFile*>(&source))
        return faulty->real();
    return source;
}

class FaultyOutputFile final : public OutputFile {
public:
    FaultyOutputFile(std::unique_ptr<OutputFile> real, std::shared_ptr<State> state,
                     State::Armed* writeFault)
        : real_(std::move(real)), state_(std::move(state)), writeFault_(writeFault) {}

    void write(std::span<const std::uint8_t> bytes) override {
        if (const auto cut = faultInside(bytes.size())) {
            if (*cut > 0)
                real_->write(bytes.first(static_cast<std::size_t>(*cut)));
            fire(WritePath::Write);
        }
        real_->write(bytes);
        written_ += bytes.size();
    }

    bool copyFrom(InputFile& source, Offset offset, Offset length) override {
        InputFile& realSource = unwrap(source);
        if (const auto cut = faultInside(length)) {
            if (*cut > 0) {
                if (!real_->copyFrom(realSource, offset, *cut))
                    return false;  // the caller writes instead and meets the fault there
                written_ += *cut;
            } else if (realSource.nativeHandle() < 0) {
                return false;
            }
            fire(WritePath::CopyFrom);
        }
        if (!real_->copyFrom(realSource, offset, length))
            return false;
        written_ += length;
        return true;
    }

    void sync() override {
        state_->call(Operation::Sync);
        real_->sync();
    }

    void close() override {
        state_->call(Operation::Close);
        real_->close();
    }

private:
    // How many of the next `length` bytes go out before the fault byte, when
    // the fault byte lies among them.
    std::optional<Offset> faultInside(Offset length) const {
        if (!writeFault_ || writeFault_->fired)
            return std::nullopt;
        const Offset at = writeFault_->fault.atByte;
        if (at < written_ || at >= written_ + length)
            return std::nullopt;
        return at - written_;
    }

    [[noreturn]] void fire(WritePath path) {
        writeFault_->fired = true;
        state_->writePath = path;
        throw IoError::fromErrno(writeFault_->fault.errnoValue);
    }

    std::unique_ptr<OutputFile> real_;
    std::shared_ptr<State> state_;
    State::Armed* writeFault_;
    Offset written_ = 0;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& real, std::vector<Fault> faults)
    : state_(std::make_shared<State>()), real_(real) {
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

std::unique_ptr<InputFile> FaultyFileSystem::openRead(const std::string& path) {
    state_->call(Operation::OpenRead);
    return std::make_unique<FaultyInputFile>(real_.openRead(path));
}

std::unique_ptr<OutputFile> FaultyFileSystem::createFresh(const std::string& path) {
    state_->call(Operation::CreateFresh);
    auto real = real_.createFresh(path);
    return std::make_unique<FaultyOutputFile>(std::move(real), state_, state_->outputCreated());
}

std::unique_ptr<OutputFile> FaultyFileSystem::createUniqueNear(const std::string& target,
                                                               std::string& createdPath) {
    state_->call(Operation::CreateUniqueNear);
    auto real = real_.createUniqueNear(target, createdPath);
    return std::make_unique<FaultyOutputFile>(std::move(real), state_, state_->outputCreated());
}

EntryType FaultyFileSystem::entryType(const std::string& path) { return real_.entryType(path); }

bool FaultyFileSystem::isDirectory(const std::string& path) { return real_.isDirectory(path); }

void FaultyFileSystem::createDirectories(const std::string& path) {
    state_->call(Operation::CreateDirectories);
    real_.createDirectories(path);
}

void FaultyFileSystem::remove(const std::string& path) {
    state_->call(Operation::Remove);
    real_.remove(path);
}

void FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    state_->call(Operation::Rename);
    real_.rename(from, to);
}

}  // namespace qx::faults
