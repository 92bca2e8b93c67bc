#pragma once

#include <QDialog>

#include <memory>
#include <utility>
#include <vector>

#include "ui/form/form_texts.h"
#include "ui/qt/window_fitting.h"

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
    // Places every control and its font at a scale of the design.
    void layOutAt(const qx::qt::LayoutScale& scale);

    std::unique_ptr<Ui::TAboutBox> ui;
    std::vector<std::pair<QWidget*, QRect>> designPlaces_;
    qx::qt::LayoutScale scale_{qx::form::kDesignDpi, qx::form::kDesignDpi};
    qx::form::AboutTexts texts_ = qx::form::aboutTexts({});
};

// The window of the latest opening, or none before the first.
extern TAboutBox* AboutBox;
