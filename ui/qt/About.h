#pragma once

#include <QDialog>

#include <memory>

#include "ui/form/form_texts.h"

namespace Ui {
class TAboutBox;
}

// The About window: the program's name, date and version, a line about what
// it does and the author's web address, which opens when clicked.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

public slots:
    void FormActivate();
    void Label1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
    qx::form::AboutTexts texts_ = qx::form::aboutTexts({});
};

// The window of the latest opening, or none before the first.
extern TAboutBox* AboutBox;
