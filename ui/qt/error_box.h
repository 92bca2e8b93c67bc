#pragma once

#include <QMessageBox>

#include <memory>

#include "ui/form/run_error_report.h"

namespace qx::qt {

// The box that shows the error that ended a run: a stop icon, the
// application title as its caption, and wide enough for that caption.
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const form::RunErrorReport& report);

// Shows it and waits until the user closes it.
void showErrorBox(QWidget* parent, const form::RunErrorReport& report);

}  // namespace qx::qt
