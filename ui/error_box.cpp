/*
 * Turns an exception that ended a run into the error box's two texts, and builds the box.
 * describeRunError rethrows the stored exception to sort it. An IoError adds file, operation and
 * system-error lines; another std::exception gives only its message; anything else gives a fixed
 * text. Every message passes through errorBoxText. makeErrorBox titles the box with the
 * application name, or the built-in title when none is set, and widens it for that title.
 */
#include "error_box.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include <io_error.h>

#include "application_title.h"

namespace qx::ui {
namespace {

// Room in a title bar beside its text: the icon and the close button.
constexpr int kTitleBarAllowance = 96;

QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QString detailsOf(const qx::IoError& error) {
    QStringList lines;
    if (!error.path().empty())
        lines << QStringLiteral("File: ") + fromBytes(error.path());
    if (!error.operation().empty())
        lines << QStringLiteral("While: ") + QString::fromStdString(error.operation());
    // The system line appears only when the error has a system description; the code is shown as a
    // number beside it.
    if (const std::string system = error.systemDescription(); !system.empty())
        lines << QStringLiteral("System error %1: %2")
                     .arg(error.code())
                     .arg(QString::fromLocal8Bit(system.c_str()));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

RunErrorReport describeRunError(const std::exception_ptr& error) {
    try {
        // Rethrowing recovers the stored exception's type; IoError is tried first.
        std::rethrow_exception(error);
    } catch (const qx::IoError& e) {
        return {fromBytes(qx::errorBoxText(e.what())), detailsOf(e)};
    } catch (const std::exception& e) {
        return {fromBytes(qx::errorBoxText(e.what())), QString()};
    } catch (...) {
        return {fromBytes(qx::errorBoxText("Unknown error")), QString()};
    }
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const RunErrorReport& report) {
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QString::fromLatin1(kApplicationTitle);
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, report.text,
                                             QMessageBox::Ok, parent);
    box->setInformativeText(report.details);
    // A message box sizes itself to its text alone; a short text would cut
    // the caption. A spacer across the box's grid keeps the caption whole.
    const int wanted = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                           .horizontalAdvance(title) +
                       kTitleBarAllowance;
    // The spacer fills a new last row across every column; a layout that is not a grid gets no
    // spacer.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void showErrorBox(QWidget* parent, const RunErrorReport& report) {
    makeErrorBox(parent, report)->exec();
}

}  // namespace qx::ui
