#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace qx::ui {

// What the error box says about an error that ended a run: the error's text
// with the trailing "." rule as its main text, and where it happened (path,
// operation, the system's own description) as its informative text.
struct RunErrorReport {
    QString text;
    QString details;
};

RunErrorReport describeRunError(const std::exception_ptr& error);

// The error box: a stop icon, titled with the application title.
void showRunErrorBox(QWidget* parent, const RunErrorReport& report);

}  // namespace qx::ui
