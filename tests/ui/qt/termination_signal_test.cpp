// SIGINT, SIGTERM and SIGHUP end the window program as "Exit" does: a run
// going on is cancelled, its temporary file removed, nothing placed, and
// the program ends with 128 plus the signal's number.
#include <QDir>
#include <QtTest>

#include <csignal>

#include "ui/qt/close_on_signal.h"
#include "ui/qt/termination_signals.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// One TerminationSignals object serves every row: made in initTestCase with the test object as
// parent, deleted in cleanupTestCase.
class TerminationSignalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signalCancelsTheRunAndClosesTheWindow_data();
    void signalCancelsTheRunAndClosesTheWindow();

private:
    qx::qt::TerminationSignals* signals_ = nullptr;
};

namespace {

// Four MiB, so the gate can hold the read halfway, at two MiB, while the temporary file exists.
constexpr int kLargeMapSize = 4 * 1024 * 1024;

}  // namespace

void TerminationSignalTest::initTestCase() { signals_ = new qx::qt::TerminationSignals(this); }

void TerminationSignalTest::cleanupTestCase() {
    delete signals_;
    signals_ = nullptr;
}

void TerminationSignalTest::signalCancelsTheRunAndClosesTheWindow_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The callback records the exit status instead of ending the process, so the test can check it;
// for SIGINT, number 2, it expects 130.
void TerminationSignalTest::signalCancelsTheRunAndClosesTheWindow() {
    QFETCH(int, signalNumber);
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("big.map", qtBytes(blankMap(20, kLargeMapSize)));
        w.folder.write("out/big.map", QByteArrayLiteral("older map"));
    });
    int exitStatus = -1;
    qx::qt::closeOnTerminationSignal(*signals_, *window.form,
                                     [&exitStatus](int status) { exitStatus = status; });
    GatedFileSystem& gate = window.useGate();
    gate.holdAtRead(window.source("big.map"), kLargeMapSize / 2);
    QSignalSpy held(&gate, &GatedFileSystem::held);
    window.chooseDestination(window.destDir());
    // The working directory is set to the source folder, where the temporary file is expected.
    QDir::setCurrent(window.sourceDir());
    window.enqueue({window.source("big.map")});

    window.startConversion();
    QVERIFY(held.wait(30000));
    QVERIFY(window.folder.exists("src/" + qtTempFileName()));
    ::raise(signalNumber);

    QTRY_VERIFY_WITH_TIMEOUT(!window.form->isVisible(), 30000);
    QVERIFY(!window.form->runGoing());
    QCOMPARE(exitStatus, 128 + signalNumber);
    QVERIFY2(!window.folder.exists("src/" + qtTempFileName()), "the temporary file was left");
    // The older map in out/ keeps its bytes, since a cancelled run places nothing.
    QCOMPARE(window.folder.read("out/big.map"), QByteArrayLiteral("older map"));
    QVERIFY(window.errorBoxes.isEmpty());
}

QTEST_MAIN(TerminationSignalTest)
#include "termination_signal_test.moc"
