#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include <file_system.h>
#include <pass_through_file_system.h>

namespace qx::testing {

// The system's file system with one gate: the run's worker stops at the first
// open of a chosen map, or at its first read at or past a chosen offset, and
// waits there until the test releases it or the run's cancel flag is set.
// While it waits, the test acts on the window at a known point of the run.
class GatedFileSystem : public QObject, public PassThroughFileSystem {
    Q_OBJECT
public:
    explicit GatedFileSystem(const std::atomic<std::uint8_t>& cancelFlag);

    void holdAtOpen(const QString& path);
    void holdAtRead(const QString& path, qx::Offset offset);
    void release();

    std::unique_ptr<qx::InputFile> openRead(const std::string& path) override;

    // Worker thread: waits at the gate, once.
    void waitAtGate();
    bool gateIsOn(const std::string& path) const;
    qx::Offset gateOffset() const { return offset_; }

signals:
    // The worker has reached the gate (delivered on the test's thread).
    void held();

private slots:
    void announceHeld() { emit held(); }

private:
    const std::atomic<std::uint8_t>& cancelFlag_;
    std::string path_;
    bool atOpen_ = false;
    qx::Offset offset_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    bool used_ = false;
};

}  // namespace qx::testing
