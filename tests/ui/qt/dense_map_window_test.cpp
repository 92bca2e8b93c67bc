// The window over a map of nothing but ladder signatures (a log line every
// eight bytes): the log stays bounded and in order, it grows over many turns
// of the event loop, and a cancel or a close acts at once.
#include <set>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/form/hand_over_host.h"
#include "ui/form/log_bound.h"
#include "tests/support/log_lines.h"
#include "tests/support/sample_maps.h"
#include "tests/support/wait_until.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class DenseMapWindowTest : public QObject {
    Q_OBJECT

private slots:
    void logIsBoundedAndTheWindowStaysLive();
    void cancelDuringTheFlood();
    void closeDuringTheFlood();
};

namespace {

constexpr int kSignatures = 256 * 1024;  // 2 MiB
// The hand-over holds some thousands of lines ahead of the window, so a log
// of two maps' bounded findings needs several turns, and shows a step
// between each two; a window that builds the whole log in one turn stands
// still until it is done and shows no step between.
constexpr int kFewestSteps =
    int(2 * qx::form::LogBound::kDefaultPerMap / qx::form::HandOverHost::kDefaultLinesAhead);
static_assert(kFewestSteps >= 2, "the log must need several turns");

const QString kDoneRule = QString::fromStdString(doneRule());

// Counts the sizes the log is seen at, one look per turn of the event loop.
class LogSteps {
public:
    explicit LogSteps(const QPlainTextEdit* log) : log_(log) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        look();
        timer_.start();
    }
    // Sizes seen strictly between the first look and the final log.
    int between() {
        timer_.stop();
        look();
        return int(sizes_.size()) - 2;
    }

private:
    void look() { sizes_.insert(log_->blockCount()); }
    const QPlainTextEdit* log_;
    QTimer timer_;
    std::set<int> sizes_;
};

int countStartingWith(const QStringList& lines, const QString& prefix) {
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

}  // namespace

void DenseMapWindowTest::logIsBoundedAndTheWindowStaysLive() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource("dense.map", qtBytes(denseLadderMap(kSignatures))); });
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("dense.map"), window.source("dense.map")});

    LogSteps steps(window.control<QPlainTextEdit>("Memo3"));
    QVERIFY(window.convertAndWait());
    const int between = steps.between();
    QVERIFY2(between >= kFewestSteps, qPrintable(QString::number(between) + " steps"));

    // The pass writes a position for every signature of this map.
    const QString omitted = QString::fromStdString(
        qx::form::LogBound::omittedLine(kSignatures - qx::form::LogBound::kDefaultPerMap));
    const QString saved = "File saved to: " + window.destDir() + "/dense.map";
    const QStringList tail{omitted, "Map converted to QX1 format successfully.", saved, ""};

    const QStringList lines = window.logLines();
    const int perMap = qx::form::LogBound::kDefaultPerMap;
    QCOMPARE(countStartingWith(lines, "position = "), 2 * perMap);
    // Each map: its opening lines, the first positions, the line in place of
    // the rest, and its closing lines, in order.
    const int block = 5 + perMap + 4;
    QCOMPARE(lines.size(), 2 + 2 * block + 2);
    for (int map = 0; map < 2; ++map) {
        const QStringList mine = lines.mid(2 + map * block, block);
        QCOMPARE(mine.first(), QStringLiteral("File opened to conversion: \"dense.map\""));
        QCOMPARE(mine[4], QStringLiteral("Searching for ladders..."));
        QCOMPARE(mine[5], QStringLiteral("position = 48"));
        QCOMPARE(mine.mid(block - 4), tail);
    }
    QCOMPARE(lines.last(), kDoneRule);
    QCOMPARE(window.labelText("Label3"), QStringLiteral("Processing all files finished."));
}

void DenseMapWindowTest::cancelDuringTheFlood() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource("dense.map", qtBytes(denseLadderMap(kSignatures))); });
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("dense.map"), window.source("dense.map")});

    window.startConversion();
    // The window takes nothing meanwhile: the worker runs up to its bound and
    // waits there. The cancel must reach it all the same.
    QVERIFY(waitUntil([&] { return window.form->runWaitingForWindow(); }));
    window.control<QPushButton>("Button5")->click();
    QVERIFY(window.waitForRunEnd());

    const QStringList lines = window.logLines();
    QVERIFY(countStartingWith(lines, "position = ") <= int(qx::form::LogBound::kDefaultPerMap));
    const QStringList end = lines.mid(lines.size() - 6);
    QCOMPARE(end.first(), QStringLiteral(" File processing is breaking by user. The file \"dense.map\" "
                                         "was not converted."));
    QCOMPARE(end.mid(2), (QStringList{" >>> Operation cancelled by user... <<<", " ", "", kDoneRule}));
    QVERIFY(!window.folder.exists("out/dense.map"));
    QVERIFY(!window.folder.exists("src/" + qtTempFileName()));
}

void DenseMapWindowTest::closeDuringTheFlood() {
    WindowFixture window(
        [](WindowFixture& w) { w.writeSource("dense.map", qtBytes(denseLadderMap(kSignatures))); });
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("dense.map")});

    window.startConversion();
    QVERIFY(waitUntil([&] { return window.form->runWaitingForWindow(); }));
    // Returns once the worker has ended, which needs the cancel to wake it.
    QVERIFY(window.form->close());
    QVERIFY(!window.form->runGoing());
    QVERIFY(!window.folder.exists("out/dense.map"));
    QVERIFY(!window.folder.exists("src/" + qtTempFileName()));
    QVERIFY(window.errorBoxes.isEmpty());
}

QTEST_MAIN(DenseMapWindowTest)
#include "dense_map_window_test.moc"
