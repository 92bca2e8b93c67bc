/*
 * Wraps the system file system so that a test can change one map in the middle of a read of it.
 * openRead hands back the real file for every other path and, for the chosen path, a
 * ChangingInput. Each view() of that input reports the end of its span to the owner, which runs
 * `change` once, the first time that end reaches the chosen offset, before the real read serves
 * the bytes.
 */
#include "tests/support/changing_file_system.h"

namespace qx::testing {

class ChangingInput final : public conversion::InputFile {
public:
    ChangingInput(std::unique_ptr<conversion::InputFile> inner, ChangingFileSystem& owner)
        : inner_(std::move(inner)), owner_(owner) {}

    conversion::Offset size() const override { return inner_->size(); }
    conversion::FileRights rights() const override { return inner_->rights(); }
    std::optional<conversion::FileIdentity> identity() const override { return inner_->identity(); }
    std::optional<conversion::FileStamp> openingStamp() const override { return inner_->openingStamp(); }
    std::optional<conversion::FileStamp> currentStamp() override { return inner_->currentStamp(); }
    bool bytesChangedSinceRead() override { return inner_->bytesChangedSinceRead(); }
    std::span<const std::uint8_t> view(conversion::Offset offset, std::size_t length) override {
        // The end of the span is what counts: with atOffset_ 100, view(90, 10) reaches 100 and
        // fires the change before its bytes are read.
        owner_.reached(offset + length);
        return inner_->view(offset, length);
    }

private:
    std::unique_ptr<conversion::InputFile> inner_;
    ChangingFileSystem& owner_;
};

ChangingFileSystem::ChangingFileSystem(std::string path, conversion::Offset atOffset,
                                       std::function<void()> change)
    : PassThroughFileSystem(conversion::systemFileSystem()),
      path_(std::move(path)),
      atOffset_(atOffset),
      change_(std::move(change)) {}

std::unique_ptr<conversion::InputFile> ChangingFileSystem::openRead(const std::string& path) {
    auto file = real().openRead(path);
    // Every other path gets the real file, unwrapped.
    if (path != path_)
        return file;
    return std::make_unique<ChangingInput>(std::move(file), *this);
}

void ChangingFileSystem::reached(conversion::Offset offset) {
    // changed_ is checked first, so later reads past the offset never run the change again.
    if (changed_ || offset < atOffset_)
        return;
    changed_ = true;
    change_();
}

}  // namespace qx::testing
