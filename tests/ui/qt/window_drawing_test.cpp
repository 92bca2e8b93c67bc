// What the main window draws, as it is painted: the gauge's bar and its
// percentage at each repaint of a run over many maps, and the queue's rows.
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <vector>

#include "ui/form/gauge_scale.h"

#include "tests/ui/qt/gated_file_system.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class WindowDrawingTest : public QObject {
    Q_OBJECT

private slots:
    void gaugeBarAndTextAgreeAtEveryRepaint();
    void queueRowsAreSixteenPixelsHigh();
};

namespace {

// The gauge's bar position and text as each paint found them.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QProgressBar* gauge) : gauge_(gauge) { gauge->installEventFilter(this); }

    struct Paint {
        int value;
        QString text;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == gauge_ && event->type() == QEvent::Paint)
            paints.push_back({gauge_->value(), gauge_->text()});
        return false;
    }

private:
    QProgressBar* gauge_;
};

}  // namespace

void WindowDrawingTest::gaugeBarAndTextAgreeAtEveryRepaint() {
    constexpr int kMaps = 12;
    WindowFixture window([](WindowFixture& w) {
        for (int i = 0; i < kMaps; ++i)
            w.writeSource(QStringLiteral("m%1.map").arg(i, 2, 10, QLatin1Char('0')),
                          qtBytes(blankMap(20, (1 << 20) + 1000 * i)));
    });
    qx::conversion::PassTuning often;
    often.windowSize = 4096;
    often.checkpointInterval = 4096;  // the gauge moves many times in each map
    window.form->setPassTuning(often);
    window.chooseDestination(window.destDir());
    window.control<QPushButton>("Button3")->click();

    // Held once in the middle of a map, where the window paints the gauge
    // part-full.
    GatedFileSystem& gate = window.useGate();
    gate.holdAtRead(window.source("m05.map"), (1 << 20) / 3);
    QSignalSpy held(&gate, &GatedFileSystem::held);

    auto* gauge = window.control<QProgressBar>("Gauge1");
    PaintRecorder recorder(gauge);
    const auto partFull = [&] {
        for (const PaintRecorder::Paint& paint : recorder.paints)
            if (paint.value > 0 && paint.value < qx::form::kGaugeSteps)
                return true;
        return false;
    };
    window.startConversion();
    QVERIFY(held.wait(30000));
    QTRY_VERIFY(partFull());
    gate.release();
    QVERIFY(window.waitForRunEnd());
    QTRY_COMPARE(gauge->text(), QStringLiteral("100%"));
    for (const PaintRecorder::Paint& paint : recorder.paints) {
        const QString expected =
            QString::number(paint.value * 100 / qx::form::kGaugeSteps) + QLatin1Char('%');
        QCOMPARE(paint.text, expected);
    }
}

void WindowDrawingTest::queueRowsAreSixteenPixelsHigh() {
    WindowFixture window;
    window.enqueue({window.source("a.map"), window.source("b.map")});
    auto* queue = window.control<QListWidget>("ListBox1");
    for (int row = 0; row < queue->count(); ++row)
        QCOMPARE(queue->visualItemRect(queue->item(row)).height(), 16);
}

QTEST_MAIN(WindowDrawingTest)
#include "window_drawing_test.moc"
