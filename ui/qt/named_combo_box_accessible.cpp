/*
 * Installs, once, an accessibility factory that gives each DriveComboBox an interface naming it by
 * its accessible name, or by its current text when that name is empty, and reporting its current
 * text as the value. For any other object the factory returns null, so Qt's own interfaces serve
 * it.
 */
#include "ui/qt/named_combo_box_accessible.h"

#include <QAccessibleWidget>
#include <QComboBox>

#include "ui/qt/drive_combo_box.h"

namespace qx::qt {
namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        switch (kind) {
            case QAccessible::Name:
                if (!box->accessibleName().isEmpty())
                    return box->accessibleName();
                return box->currentText();
            case QAccessible::Value:
                return box->currentText();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* namedComboBox(const QString&, QObject* object) {
    if (auto* box = qobject_cast<DriveComboBox*>(object))
        return new NamedComboBoxAccessible(box);
    return nullptr;
}

}  // namespace

void nameComboBoxesByTheirAccessibleName() {
    // A function-local static runs the installation only once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBox);
        return true;
    }();
    (void)installed;
}

}  // namespace qx::qt
