#include "ui/qt/error_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "ui/form/application_title.h"

namespace qx::qt {
namespace {

// Room in a title bar beside its text: the icon and the close button.
constexpr int kTitleBarAllowance = 96;

}  // namespace

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const form::RunErrorReport& report) {
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QString::fromLatin1(form::kApplicationTitle);
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString::fromUtf8(report.text),
                                             QMessageBox::Ok, parent);
    box->setInformativeText(QString::fromUtf8(report.details));
    // A message box sizes itself to its text alone; a short text would cut
    // the caption. A spacer across the box's grid keeps the caption whole.
    const int wanted = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) +
                       kTitleBarAllowance;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void showErrorBox(QWidget* parent, const form::RunErrorReport& report) {
    makeErrorBox(parent, report)->exec();
}

}  // namespace qx::qt
