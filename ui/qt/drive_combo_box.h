#pragma once

#include <QComboBox>

namespace qx::qt {

// The volumes of the machine: drive letters on Windows, mounted file systems
// elsewhere. Choosing one reports its root directory.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // Lists the volumes again and selects the one holding `path`.
    void showVolumeOf(const QString& path);

signals:
    void driveChosen(const QString& rootDirectory);

private:
    void listVolumes();
};

}  // namespace qx::qt
