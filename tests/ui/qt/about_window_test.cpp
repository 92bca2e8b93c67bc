// The About window: opened from the menu, a new window each time, its texts,
// its icon, the link and the emptied log when it closes.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include "ui/qt/About.h"
#include "ui/qt/link_label.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class AboutWindowTest : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the system's browser.
    void openUrl(const QUrl& url) { openedUrls << url; }

private slots:
    void opensANewWindowEachTime();
    void iconIsA32By32PictureIn16Colours();
    void linkOpensTheAuthorsAddress();
    void panelHasALoweredOuterAndARaisedInnerBevel();
    void nameAndLinkAreDrawnBold();

private:
    QList<QUrl> openedUrls;
};

namespace {

struct Opening {
    QPointer<TAboutBox> window;
    QStringList texts;
    bool modal = false;
};

// Opens the About window from the menu; once it shows, its texts are read and
// "OK" is clicked, so the modal window never waits on the suite.
Opening openAboutFromMenu(WindowFixture& window) {
    Opening opening;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        opening.window = box;
        opening.modal = box->isModal();
        for (const char* name : {"ProductName", "Version", "Comments", "Label1"})
            opening.texts << box->findChild<QLabel*>(name)->text();
        box->findChild<QPushButton*>("OKButton")->click();
    });
    poll.start();
    window.control<QAction>("About2")->trigger();
    return opening;
}

// How many pixels of a label's picture its text inks fully (a bold face's
// strokes are solid where a regular one's are often only shaded).
int inkedPixels(QLabel* label) {
    const QImage picture = label->grab().toImage();
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += qGray(picture.pixel(x, y)) < 96;
    return inked;
}

}  // namespace

void AboutWindowTest::opensANewWindowEachTime() {
    WindowFixture window;
    const QStringList texts{"QX2 to QX1 map converter", "22th September 2011, ver." QX_EXPECTED_VERSION,
                            "Converter for maps edited in ORV mapper to QX1 map format.", QX_EXPECTED_URL};
    auto* log = window.control<QPlainTextEdit>("Memo3");

    log->setPlainText("typed by the user");
    const Opening first = openAboutFromMenu(window);
    QVERIFY(first.window);
    QVERIFY(first.modal);
    QCOMPARE(first.texts, texts);
    QCOMPARE(first.window->windowTitle(), QStringLiteral("About"));
    QCOMPARE(AboutBox, first.window.data());  // kept until the next opening
    QCOMPARE(window.logLines(), QStringList());

    log->setPlainText("more text");
    const Opening second = openAboutFromMenu(window);
    QVERIFY(second.window);
    QVERIFY(!first.window);  // the earlier window was disposed of
    QCOMPARE(second.texts, texts);
    QCOMPARE(window.logLines(), QStringList());
}

void AboutWindowTest::iconIsA32By32PictureIn16Colours() {
    TAboutBox box;
    const QPixmap picture = box.findChild<QLabel*>("ProgramIcon")->pixmap();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(32, 32));
    const QImage image = picture.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 2);
    QVERIFY(colours.size() <= 16);
}

void AboutWindowTest::panelHasALoweredOuterAndARaisedInnerBevel() {
    TAboutBox box;
    box.show();
    auto* panel = box.findChild<QWidget*>("Panel1");
    const QImage image = panel->grab().toImage();
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const auto lightness = [&](int x, int y) { return QColor(image.pixel(x, y)).lightness(); };
    // Lowered outside: dark at the top left, light at the bottom right;
    // raised inside: the other way round.
    const int across = image.height() / 2;
    QVERIFY(lightness(0, across) < lightness(1, across));
    QVERIFY(lightness(right, across) > lightness(right - 1, across));
    const int middle = image.width() / 2;
    QVERIFY(lightness(middle, 0) < lightness(middle, 1));
    QVERIFY(lightness(middle, bottom) > lightness(middle, bottom - 1));
}

void AboutWindowTest::linkOpensTheAuthorsAddress() {
    QDesktopServices::setUrlHandler("https", this, "openUrl");
    QDesktopServices::setUrlHandler("http", this, "openUrl");
    TAboutBox box;
    box.show();
    auto* link = box.findChild<qx::qt::LinkLabel*>("Label1");
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(openedUrls, QList<QUrl>{QUrl(QX_EXPECTED_URL)});
}

void AboutWindowTest::nameAndLinkAreDrawnBold() {
    TAboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const char* name : {"ProductName", "Label1"}) {
        auto* label = box.findChild<QLabel*>(name);
        // The same text in the same face, not bold: a bold face inks more.
        QLabel plain(label->text());
        QFont regular = label->font();
        regular.setBold(false);
        plain.setFont(regular);
        plain.setPalette(label->palette());
        plain.adjustSize();
        QVERIFY2(inkedPixels(label) > inkedPixels(&plain) * 11 / 10, name);
    }
    QCOMPARE(box.findChild<QLabel*>("Label1")->palette().color(QPalette::WindowText),
             QColor(0x80, 0x00, 0x00));
}

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
