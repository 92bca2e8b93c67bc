#include "gated_file_system.h"

#include <QFile>

#include <chrono>

namespace qx::testing {
namespace {

// Reads through the real file; hands no system handle out, so that every
// byte of the pass goes through view() and meets the gate.
class GatedInput final : public qx::InputFile {
public:
    GatedInput(std::unique_ptr<qx::InputFile> inner, GatedFileSystem& gate)
        : inner_(std::move(inner)), gate_(gate) {}

    qx::Offset size() const override { return inner_->size(); }
    qx::FileRights rights() const override { return inner_->rights(); }
    std::optional<qx::FileIdentity> identity() const override { return inner_->identity(); }
    std::span<const std::uint8_t> view(qx::Offset offset, std::size_t length) override {
        if (offset >= gate_.gateOffset())
            gate_.waitAtGate();
        return inner_->view(offset, length);
    }

private:
    std::unique_ptr<qx::InputFile> inner_;
    GatedFileSystem& gate_;
};

}  // namespace

GatedFileSystem::GatedFileSystem(const std::atomic<std::uint8_t>& cancelFlag)
    : PassThroughFileSystem(qx::systemFileSystem()), cancelFlag_(cancelFlag) {}

void GatedFileSystem::holdAtOpen(const QString& path) {
    path_ = QFile::encodeName(path).toStdString();
    atOpen_ = true;
}

void GatedFileSystem::holdAtRead(const QString& path, qx::Offset offset) {
    path_ = QFile::encodeName(path).toStdString();
    atOpen_ = false;
    offset_ = offset;
}

void GatedFileSystem::release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    released_.notify_all();
}

bool GatedFileSystem::gateIsOn(const std::string& path) const { return !path_.empty() && path == path_; }

void GatedFileSystem::waitAtGate() {
    std::unique_lock lock(mutex_);
    if (used_)
        return;
    used_ = true;
    // By name and carrying nothing, like the window's own wake: a functor
    // would be freed on one thread while Qt runs it on the other, which
    // ThreadSanitizer cannot see ordered inside Qt.
    QMetaObject::invokeMethod(this, "announceHeld", Qt::QueuedConnection);
    // A cancel opens the gate too, as closing the window must not wait on a test.
    while (!open_ && cancelFlag_.load() != 1)
        released_.wait_for(lock, std::chrono::milliseconds(10));
}

std::unique_ptr<qx::InputFile> GatedFileSystem::openRead(const std::string& path) {
    if (!gateIsOn(path))
        return real().openRead(path);
    if (atOpen_) {
        waitAtGate();
        return real().openRead(path);
    }
    return std::make_unique<GatedInput>(real().openRead(path), *this);
}

}  // namespace qx::testing
