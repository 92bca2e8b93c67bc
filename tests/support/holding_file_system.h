#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "conversion/file_system.h"
#include "tests/support/pass_through_file_system.h"

namespace qx::testing {

// The system's file system with one gate: the run's worker stops at the first
// open of a chosen map, or at its first read at or past a chosen offset, and
// waits there until the test releases it or the run's cancel flag is set.
// While it waits, the test acts on the window at a known point of the run.
class HoldingFileSystem : public PassThroughFileSystem {
public:
    explicit HoldingFileSystem(const std::atomic<std::uint8_t>& cancelFlag);

    // Paths as the file system spells them.
    void holdAtOpen(const std::string& path);
    void holdAtRead(const std::string& path, qx::conversion::Offset offset);
    void release();
    // Whether the worker has reached the gate (any thread).
    bool hasHeld() const { return held_.load(); }

    std::unique_ptr<qx::conversion::InputFile> openRead(const std::string& path) override;

    // Worker thread: waits at the gate, once.
    void waitAtGate();
    qx::conversion::Offset gateOffset() const { return offset_; }

protected:
    // Worker thread, as it reaches the gate and before it waits there.
    virtual void announceHeld() {}

private:
    bool gateIsOn(const std::string& path) const { return !path_.empty() && path == path_; }

    const std::atomic<std::uint8_t>& cancelFlag_;
    std::string path_;
    bool atOpen_ = false;
    qx::conversion::Offset offset_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    bool used_ = false;
    std::atomic<bool> held_{false};
};

}  // namespace qx::testing
