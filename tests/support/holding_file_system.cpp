#include "tests/support/holding_file_system.h"

#include <chrono>

namespace qx::testing {
namespace {

// Reads through the real file; hands no system handle out, so that every
// byte of the pass goes through view() and meets the gate.
class GatedInput final : public qx::conversion::InputFile {
public:
    GatedInput(std::unique_ptr<qx::conversion::InputFile> inner, HoldingFileSystem& gate)
        : inner_(std::move(inner)), gate_(gate) {}

    qx::conversion::Offset size() const override { return inner_->size(); }
    qx::conversion::FileRights rights() const override { return inner_->rights(); }
    std::optional<qx::conversion::FileIdentity> identity() const override { return inner_->identity(); }
    std::span<const std::uint8_t> view(qx::conversion::Offset offset, std::size_t length) override {
        if (offset >= gate_.gateOffset())
            gate_.waitAtGate();
        return inner_->view(offset, length);
    }

private:
    std::unique_ptr<qx::conversion::InputFile> inner_;
    HoldingFileSystem& gate_;
};

}  // namespace

HoldingFileSystem::HoldingFileSystem(const std::atomic<std::uint8_t>& cancelFlag)
    : PassThroughFileSystem(qx::conversion::systemFileSystem()), cancelFlag_(cancelFlag) {}

void HoldingFileSystem::holdAtOpen(const std::string& path) {
    path_ = path;
    atOpen_ = true;
}

void HoldingFileSystem::holdAtRead(const std::string& path, qx::conversion::Offset offset) {
    path_ = path;
    atOpen_ = false;
    offset_ = offset;
}

void HoldingFileSystem::release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    released_.notify_all();
}

void HoldingFileSystem::waitAtGate() {
    std::unique_lock lock(mutex_);
    if (used_)
        return;
    used_ = true;
    announceHeld();
    held_ = true;
    // A cancel opens the gate too, as closing the window must not wait on a test.
    while (!open_ && cancelFlag_.load() != 1)
        released_.wait_for(lock, std::chrono::milliseconds(10));
}

std::unique_ptr<qx::conversion::InputFile> HoldingFileSystem::openRead(const std::string& path) {
    if (!gateIsOn(path))
        return real().openRead(path);
    if (atOpen_) {
        waitAtGate();
        return real().openRead(path);
    }
    return std::make_unique<GatedInput>(real().openRead(path), *this);
}

}  // namespace qx::testing
