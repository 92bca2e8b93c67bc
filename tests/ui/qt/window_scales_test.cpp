// Both windows and the error box on a real screen at its scale: the whole
// window in the screen's work area, every control in the client area, every
// text whole in its control, in a face that scales where the window is not
// drawn at 100 %. window_scales.sh runs it on screens of the sizes people
// have, at every scale from 100 to 200 %.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <cmath>
#include <memory>

#include "ui/form/form_texts.h"
#include "ui/form/window_fit.h"
#include "ui/qt/file_list_box.h"
#include "ui/qt/About.h"
#include "ui/qt/error_box.h"
#include "tests/support/sample_maps.h"
#include "tests/support/test_files.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class WindowScalesTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowFitsItsScreen();
    void aboutWindowFitsItsScreen();
    void errorBoxFitsItsScreen();
    void aGoneFolderRowIsAsTallAsTheNames();
};

namespace {

QString where(const QWidget& window) {
    const QScreen& screen = *window.screen();
    return QStringLiteral("%1 at %2 on %3 x %4 (free %5 x %6)")
        .arg(window.objectName())
        .arg(screen.devicePixelRatio())
        .arg(screen.geometry().width())
        .arg(screen.geometry().height())
        .arg(screen.availableGeometry().width())
        .arg(screen.availableGeometry().height());
}

// A face drawn from outlines at any size, not from bitmaps of a few.
bool scales(const QFont& font) {
    const QFontInfo shown(font);
    return QFontDatabase::isSmoothlyScalable(shown.family(), shown.styleName());
}

// The whole window in the work area, each control inside its window, each
// text whole: a button's caption within its margins, a label's line within
// the label, in an outline face where the window is drawn off 100 %.
void expectFitsItsScreen(QWidget& window, const QWidget& client) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString at = where(window);
    const QRect free = window.screen()->availableGeometry();
    QVERIFY2(free.contains(window.frameGeometry()), qPrintable(at));
    QVERIFY2(free.contains(QRect(client.mapToGlobal(QPoint(0, 0)), client.size())), qPrintable(at));
    const bool drawnAsDesigned = window.screen()->devicePixelRatio() == 1.0 &&
                                 client.width() == (&client == &window ? qx::form::kAboutWindowDesign.width
                                                                       : qx::form::kMainWindowDesign.width);
    for (QWidget* control : client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = at + QLatin1Char(' ') + control->objectName();
        QVERIFY2(client.rect().contains(control->geometry()), qPrintable(name));
        if (!drawnAsDesigned && control->isVisible())
            QVERIFY2(scales(control->font()),
                     qPrintable(name + QLatin1String(" in ") + QFontInfo(control->font()).family()));
    }
    for (QLabel* label : client.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        const QFontMetrics metrics = label->fontMetrics();
        const QString name = at + QLatin1Char(' ') + label->objectName();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(name));
        QVERIFY2(metrics.height() <= label->height() + 1, qPrintable(name));
        if (!drawnAsDesigned)
            QVERIFY2(scales(label->font()), qPrintable(name));
    }
    // A caption is whole inside the button's frame.
    const int frame = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (QPushButton* button : client.findChildren<QPushButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * frame;
        const QString name = at + QStringLiteral(" %1 needs %2 of %3 pixels")
                                      .arg(button->objectName())
                                      .arg(needed)
                                      .arg(button->width());
        QVERIFY2(needed <= button->width(), qPrintable(name));
        QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(name));
    }
}

// Made smaller than the screen's scale asks only as far as the work area
// needs: two steps of scale more would not fit (the menu bar, measured at
// the screen's scale, loses a pixel or two with the smaller face).
void expectLargestThatFits(const QWidget& window, const QWidget& client, qx::form::PixelSize design) {
    const qreal ratio = window.screen()->devicePixelRatio();
    const QSize asked(static_cast<int>(std::lround(design.width * ratio)),
                      static_cast<int>(std::lround(design.height * ratio)));
    const QSize shown(static_cast<int>(std::lround(client.width() * ratio)),
                      static_cast<int>(std::lround(client.height() * ratio)));
    if (shown.width() + 2 >= asked.width())
        return;  // at the screen's own scale
    const QRect free = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // A DPI more adds a 96th of the design, and a few pixels of rounding.
    const qreal step = 2.0 * design.height / qx::form::kDesignDpi + 3 * ratio;
    const qreal spare = std::min((free.height() - frame.height()) * ratio / design.height,
                                 (free.width() - frame.width()) * ratio / design.width) *
                        design.height;
    QVERIFY2(spare <= step,
             qPrintable(where(window) + QStringLiteral(": %1 device pixels to spare").arg(spare)));
}

}  // namespace

void WindowScalesTest::mainWindowFitsItsScreen() {
    WindowFixture window;
    TForm1& form = *window.form;
    expectFitsItsScreen(form, *form.centralWidget());
    expectLargestThatFits(form, *form.centralWidget(), qx::form::kMainWindowDesign);
    // The menu bar's entries are whole on it.
    QMenuBar* menu = form.menuBar();
    QVERIFY(form.rect().contains(menu->geometry()));
    for (QAction* entry : menu->actions()) {
        const int needed = menu->fontMetrics().horizontalAdvance(entry->text());
        QVERIFY2(needed <= menu->actionGeometry(entry).width(), qPrintable(entry->text()));
    }
}

void WindowScalesTest::aboutWindowFitsItsScreen() {
    TAboutBox about;
    about.show();
    expectFitsItsScreen(about, about);
    expectLargestThatFits(about, about, qx::form::kAboutWindowDesign);
    // The panel's labels stand in the panel.
    const QWidget* panel = about.findChild<QWidget*>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    for (QWidget* control : panel->findChildren<QWidget*>())
        QVERIFY2(panel->rect().contains(control->geometry()), qPrintable(control->objectName()));
}

void WindowScalesTest::errorBoxFitsItsScreen() {
    WindowFixture window;
    const qx::form::RunErrorReport report{
        "File not found: /home/modder/maps/a very long folder name/and a longer map name.map", "creating it"};
    std::unique_ptr<QMessageBox> box = qx::qt::makeErrorBox(window.form.get(), report);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY2(box->screen()->availableGeometry().contains(box->frameGeometry()), qPrintable(where(*box)));
}

// The row that says a folder went away is one of the list's rows at the
// window's scale, not at the design's.
void WindowScalesTest::aGoneFolderRowIsAsTallAsTheNames() {
    WindowFixture window([](WindowFixture& w) {
        w.folder.write("out/deep/inner.map", qtBytes(ladderExample()));
        w.folder.write("out/kept.map", qtBytes(ladderExample()));
    });
    window.chooseDestination(window.destDir() + "/deep");
    auto* files = window.control<qx::qt::FileListBox>("FileListBox2");
    removeTree(window.folder.directory() / "out/deep");
    QTRY_COMPARE(files->count(), 2);
    QCOMPARE(files->item(0)->text(), QString::fromStdString(qx::form::folderGone("deep")));
    QCOMPARE(files->item(0)->sizeHint().height(), files->item(1)->sizeHint().height());
}

QTEST_MAIN(WindowScalesTest)
#include "window_scales_test.moc"
