#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

namespace qx::ui {

// The box that shows the error which ended a run: a stop icon, the
// application title as its caption, and wide enough for that caption.
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& text);

// Shows it and waits until the user closes it.
void showErrorBox(QWidget* parent, const QString& text);

}  // namespace qx::ui
