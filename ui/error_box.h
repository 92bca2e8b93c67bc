#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <memory>

namespace qx::ui {

// What the error box says about an error that ended a run: the error's text
// with the trailing "." rule as its main text, and where it happened (path,
// operation, the system's own description) as its informative text.
struct RunErrorReport {
    QString text;
    QString details;
};

RunErrorReport describeRunError(const std::exception_ptr& error);

// The box that shows it: a stop icon, the application title as its caption,
// and wide enough for that caption.
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const RunErrorReport& report);

// Shows it and waits until the user closes it.
void showErrorBox(QWidget* parent, const RunErrorReport& report);

}  // namespace qx::ui
