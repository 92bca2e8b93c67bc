/*
 * Shows the About dialog: each control's designed geometry is recorded once and every layout
 * scales from it, with showEvent fitting the window to its screen. The texts are rebuilt from the
 * executable's version on each show and activation, and a click on the link label hands the link
 * text to the desktop to open.
 */
#include "ui/qt/About.h"

#include "ui/form/application_title.h"
#include "ui/form/window_fit.h"

#include "ui/qt/Unit1.h"
#include "ui/qt/classic_fonts.h"
#include "ui/qt/file_name_bytes.h"
#include "ui/qt/file_version.h"
#include "ui/form/form_texts.h"
#include "ui_About.h"

#include <QDesktopServices>
#include <QUrl>

TAboutBox* AboutBox = nullptr;

// The icon lives in a resource of the window library, which a static link
// would otherwise leave out.
static void loadIconResource() { Q_INIT_RESOURCE(icons); }

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>()) {
    loadIconResource();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The design's places, the panel's own controls among them.
    for (QWidget* each : findChildren<QWidget*>())
        designPlaces_.emplace_back(each, each->geometry());
    // Comes after the places are recorded, since each layout scales from them; the design scale
    // stands until showEvent fits the window to its screen.
    layOutAt(scale_);
    QPalette linkPalette = ui->Label1->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));  // maroon
    ui->Label1->setPalette(linkPalette);
    connect(ui->Label1, &qx::qt::LinkLabel::clicked, this, &TAboutBox::Label1Click);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::layOutAt(const qx::qt::LayoutScale& scale) {
    scale_ = scale;
    setFixedSize(scale(qx::form::kAboutWindowDesign.width), scale(qx::form::kAboutWindowDesign.height));
    for (const auto& [control, design] : designPlaces_)
        control->setGeometry(scale(design));
    // The font follows the geometry, then the bold labels take their own face, and the auto-sized
    // labels resize last as their sizes depend on it.
    setFont(qx::qt::windowFont(scale.fontPixels(11), scale.atDesignSize()));
    const QFont bold = qx::qt::windowBoldFont(scale.fontPixels(11), scale.atDesignSize());
    ui->ProductName->setFont(bold);
    ui->Label1->setFont(bold);
    // The labels sized to their texts take their sizes in the new face.
    for (QLabel* label : {ui->ProductName, ui->Version, static_cast<QLabel*>(ui->Label1)})
        label->adjustSize();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Runs before fitting, so the labels already hold their texts when layOutAt sizes them.
    FormActivate();
    qx::qt::fitOnScreen(*this, *this, qx::form::kAboutWindowDesign,
                        [this](const qx::qt::LayoutScale& scale) { layOutAt(scale); });
    QDialog::showEvent(event);
}

bool TAboutBox::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TAboutBox::FormActivate() {
    const QString versionText =
        Form1 ? Form1->GetFileVersionText(QString::fromLatin1(qx::form::kExecutableFileName))
              : qx::qt::readFileVersionText(QString::fromLatin1(qx::form::kExecutableFileName));
    texts_ = qx::form::aboutTexts(qx::qt::toBytes(versionText));
    ui->ProductName->setText(qx::qt::fromBytes(texts_.productName));
    ui->Version->setText(qx::qt::fromBytes(texts_.version));
    ui->Comments->setText(qx::qt::fromBytes(texts_.comments));
    ui->Label1->setText(qx::qt::fromBytes(texts_.link));
    // Resized to the new texts, as their sizes were taken from the previous ones.
    for (QLabel* label : {ui->ProductName, ui->Version, static_cast<QLabel*>(ui->Label1)})
        label->adjustSize();
}

void TAboutBox::Label1Click() {
    // The result is not looked at: a failed request is not reported.
    QDesktopServices::openUrl(QUrl(qx::qt::fromBytes(texts_.link)));
}
