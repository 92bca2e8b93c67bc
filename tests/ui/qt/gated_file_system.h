#pragma once

#include <QObject>
#include <QString>

#include "tests/support/holding_file_system.h"

namespace qx::testing {

// The run's gate (HoldingFileSystem) for the Qt window's suites: paths as Qt
// spells them, and a signal on the test's thread when the worker is held.
class GatedFileSystem : public QObject, public HoldingFileSystem {
    Q_OBJECT
public:
    explicit GatedFileSystem(const std::atomic<std::uint8_t>& cancelFlag) : HoldingFileSystem(cancelFlag) {}

    void holdAtOpen(const QString& path);
    void holdAtRead(const QString& path, qx::conversion::Offset offset);

signals:
    // The worker has reached the gate (delivered on the test's thread).
    void held();

private slots:
    void deliverHeld() { emit held(); }

private:
    void announceHeld() override;
};

}  // namespace qx::testing
