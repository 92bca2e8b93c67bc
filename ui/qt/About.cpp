#include "ui/qt/About.h"

#include "ui/form/application_title.h"
#include "ui/qt/window_centring.h"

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
    setFont(qx::qt::msSansSerifFont(11));
    const QFont bold = qx::qt::msSansSerifBoldFont(11);
    ui->ProductName->setFont(bold);
    ui->Label1->setFont(bold);
    QPalette linkPalette = ui->Label1->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));  // maroon
    ui->Label1->setPalette(linkPalette);
    connect(ui->Label1, &qx::qt::LinkLabel::clicked, this, &TAboutBox::Label1Click);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent* event) {
    FormActivate();
    qx::qt::centreOnScreen(*this);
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
    for (QLabel* label : {ui->ProductName, ui->Version, static_cast<QLabel*>(ui->Label1)})
        label->adjustSize();
}

void TAboutBox::Label1Click() {
    // The result is not looked at: a failed request is not reported.
    QDesktopServices::openUrl(QUrl(qx::qt::fromBytes(texts_.link)));
}
