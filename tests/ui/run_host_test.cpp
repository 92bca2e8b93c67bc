// The hand-over of a run's calls to the window's thread and the scaling of
// the file gauge.
#include <QtTest>

#include <thread>

#include "gauge_scale.h"
#include "window_run_host.h"

// Tests WindowRunHost from outside: the batches takeEvents returns, the wake callback, calls from
// another thread, and readGauge's arithmetic.
class RunHostTest : public QObject {
    Q_OBJECT

private slots:
    void callsArriveInOrderWithGaugeRunsCollapsed();
    void oneWakePerBatch();
    void callsFromTheWorkerArriveWhole();
    void gaugeReading_data();
    void gaugeReading();
};

using qx::ui::RunEvent;
using Kind = RunEvent::Kind;

// Positions 1, 2, 3 in a row collapse to one SetGaugePosition 3. The position after
// SetGaugeMaximum stays separate. The empty log line is still an event. Two relistDestination
// calls leave one flag and no events.
void RunHostTest::callsArriveInOrderWithGaugeRunsCollapsed() {
    qx::ui::WindowRunHost host([] {});
    host.clearLog();
    host.appendLog("a");
    host.setGaugePosition(1);
    host.setGaugePosition(2);
    host.setGaugePosition(3);
    host.appendLog("");
    host.relistDestination();
    host.setGaugeMaximum(9);
    host.setGaugePosition(4);
    host.setStatus("s");
    host.relistDestination();

    const qx::ui::RunEventBatch batch = host.takeEvents();
    QVERIFY(batch.relistDestination);
    const QList<QPair<Kind, std::int64_t>> expected{
        {Kind::ClearLog, 0},        {Kind::AppendLog, 0},        {Kind::SetGaugePosition, 3},
        {Kind::AppendLog, 0},       {Kind::SetGaugeMaximum, 9},  {Kind::SetGaugePosition, 4},
        {Kind::SetStatus, 0}};
    QList<QPair<Kind, std::int64_t>> got;
    for (const RunEvent& event : batch.events)
        got.append({event.kind, event.value});
    QCOMPARE(got, expected);
    QCOMPARE(batch.events[1].text, std::string("a"));
    QCOMPARE(batch.events[3].text, std::string());
    QCOMPARE(batch.events[6].text, std::string("s"));

    // Draining a second time gives nothing and has cleared the relist flag.
    const qx::ui::RunEventBatch empty = host.takeEvents();
    QVERIFY(empty.events.empty());
    QVERIFY(!empty.relistDestination);
}

// Only the first call into an undrained batch wakes: three calls give one wake, and the first call
// after takeEvents gives the second.
void RunHostTest::oneWakePerBatch() {
    int wakes = 0;
    qx::ui::WindowRunHost host([&] { ++wakes; });
    host.appendLog("1");
    host.appendLog("2");
    host.relistDestination();
    QCOMPARE(wakes, 1);
    host.takeEvents();
    host.setCounter("c");
    QCOMPARE(wakes, 2);
}

void RunHostTest::callsFromTheWorkerArriveWhole() {
    constexpr int kLines = 20000;
    qx::ui::WindowRunHost host([] {});
    host.setDestDir("/dest/");
    std::string seenDestDir;
    // The worker reads destDir, which was set before it started, and appends lines while this
    // thread drains batches at the same time.
    std::thread worker([&] {
        seenDestDir = host.destDir();
        for (int i = 0; i < kLines; ++i)
            host.appendLog(std::to_string(i));
    });
    std::vector<std::string> lines;
    bool done = false;
    // Busy-polls until all kLines lines have arrived.
    while (!done) {
        done = lines.size() == kLines;
        for (const RunEvent& event : host.takeEvents().events)
            lines.push_back(event.text);
        if (lines.size() == kLines)
            done = true;
    }
    worker.join();
    QCOMPARE(seenDestDir, std::string("/dest/"));
    // Each line arrives once, whole and in order.
    for (int i = 0; i < kLines; ++i)
        QCOMPARE(lines[static_cast<std::size_t>(i)], std::to_string(i));
}

void RunHostTest::gaugeReading_data() {
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("step");

    // Six GiB is past 32 bits, so these rows need 64-bit arithmetic.
    const qint64 sixGiB = 6LL * 1024 * 1024 * 1024;
    QTest::newRow("empty range") << 0LL << 0LL << 0LL << 0 << 0;
    QTest::newRow("start") << 0LL << 99LL << 0LL << 0 << 0;
    QTest::newRow("end") << 0LL << 99LL << 99LL << 100 << qx::ui::kGaugeSteps;
    // The half row's 5000 means a full gauge is 10000 steps: 3 × 10000 / 55 = 545.45 gives 545,
    // and 5.45 % gives 5.
    QTest::newRow("map bit of a small map") << 0LL << 55LL << 3LL << 5 << 545;
    QTest::newRow("half of a map past 4 GiB") << 0LL << sixGiB << sixGiB / 2 << 50 << 5000;
    QTest::newRow("end of a map past 4 GiB") << 0LL << sixGiB << sixGiB << 100 << qx::ui::kGaugeSteps;
    // Positions outside the range clamp: above the maximum reads full, below the minimum reads
    // empty.
    QTest::newRow("past the maximum") << 0LL << 10LL << 20LL << 100 << qx::ui::kGaugeSteps;
    QTest::newRow("below the minimum") << 5LL << 10LL << 0LL << 0 << 0;
}

void RunHostTest::gaugeReading() {
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(qint64, position);
    QFETCH(int, percent);
    QFETCH(int, step);
    const qx::ui::GaugeReading reading = qx::ui::readGauge(minimum, maximum, position);
    QCOMPARE(reading.percent, percent);
    QCOMPARE(reading.step, step);
}

QTEST_GUILESS_MAIN(RunHostTest)
#include "run_host_test.moc"
