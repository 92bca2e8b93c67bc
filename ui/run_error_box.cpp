/*
 * Turns an exception that ended a run into an error box's main text and details, then shows them
 * in a modal box.
 */
#include "run_error_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include <io_error.h>

#include "application_title.h"

namespace qx::ui {
namespace {

// Path bytes are decoded with Qt's local file-name encoding, as file names are.
QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QString detailsOf(const qx::IoError& error) {
    QStringList lines;
    if (!error.path().empty())
        lines << QStringLiteral("File: ") + fromBytes(error.path());
    if (!error.operation().empty())
        lines << QStringLiteral("While: ") + QString::fromStdString(error.operation());
    // The error code is shown only when a system description exists, as "System error <code>:
    // <description>".
    if (const std::string system = error.systemDescription(); !system.empty())
        lines << QStringLiteral("System error %1: %2")
                     .arg(error.code())
                     .arg(QString::fromLocal8Bit(system.c_str()));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Rethrowing picks the most specific handler: an IoError adds details, another std::exception
// gives only its text, anything else a fixed message.
RunErrorReport describeRunError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const qx::IoError& e) {
        return {fromBytes(qx::errorBoxText(e.what())), detailsOf(e)};
    } catch (const std::exception& e) {
        return {fromBytes(qx::errorBoxText(e.what())), QString()};
    } catch (...) {
        return {QStringLiteral("Unknown error."), QString()};
    }
}

void showRunErrorBox(QWidget* parent, const RunErrorReport& report) {
    // Falls back to the built-in title when the application has set no name.
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QString::fromLatin1(kApplicationTitle);
    QMessageBox box(QMessageBox::Critical, title, report.text, QMessageBox::Ok, parent);
    box.setInformativeText(report.details);
    box.exec();
}

}  // namespace qx::ui
