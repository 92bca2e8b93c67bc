#pragma once

#include <QLabel>

namespace qx::qt {

// A label that reports a click with the left mouse button.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qx::qt
