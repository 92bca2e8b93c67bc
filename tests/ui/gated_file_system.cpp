#include "gated_file_system.h"

#include <QFile>

#include <chrono>

namespace {

// Reads through the real file; hands no system handle out, so that every
// byte of the pass goes through view() and meets the gate.
class GatedInput final : public qx::InputFile {
public:
    GatedInput(std::unique_ptr<qx::InputFile> inner, GatedFileSystem& gate)
        : inner_(std::move(inner)), gate_(gate) {}

    qx::Offset size() const override { return inner_->size(); }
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
    : system_(qx::systemFileSystem()), cancelFlag_(cancelFlag) {}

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
    QMetaObject::invokeMethod(this, [this] { emit held(); }, Qt::QueuedConnection);
    // A cancel opens the gate too, as closing the window must not wait on a test.
    while (!open_ && cancelFlag_.load() != 1)
        released_.wait_for(lock, std::chrono::milliseconds(10));
}

std::unique_ptr<qx::InputFile> GatedFileSystem::openRead(const std::string& path) {
    if (!gateIsOn(path))
        return system_.openRead(path);
    if (atOpen_) {
        waitAtGate();
        return system_.openRead(path);
    }
    return std::make_unique<GatedInput>(system_.openRead(path), *this);
}

std::unique_ptr<qx::OutputFile> GatedFileSystem::createFresh(const std::string& path) {
    return system_.createFresh(path);
}
std::unique_ptr<qx::OutputFile> GatedFileSystem::createUniqueNear(const std::string& near,
                                                                  std::string& createdPath) {
    return system_.createUniqueNear(near, createdPath);
}
qx::EntryType GatedFileSystem::entryType(const std::string& path) { return system_.entryType(path); }
bool GatedFileSystem::isDirectory(const std::string& path) { return system_.isDirectory(path); }
void GatedFileSystem::createDirectories(const std::string& path) { system_.createDirectories(path); }
void GatedFileSystem::remove(const std::string& path) { system_.remove(path); }
void GatedFileSystem::rename(const std::string& from, const std::string& to) {
    system_.rename(from, to);
}
