// The pieces between a run's worker and its window: the bound on the log,
// the bounded hand-over of reports, the run object's lifecycle and the
// scaling of the file gauge.
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "conversion/io_error.h"
#include "conversion/log_texts.h"

#include "conversion/conversion_run.h"
#include "ui/form/gauge_scale.h"
#include "ui/form/hand_over_host.h"
#include "ui/form/log_bound.h"
#include "tests/support/sample_maps.h"
#include "tests/support/scratch_directory.h"
#include "ui/form/window_run.h"

using namespace qx::testing;
using qx::form::HandOverHost;
using qx::form::LogBound;
using qx::form::RunReport;
using Kind = RunReport::Kind;

// QtTest runs each private slot as one test, feeding each `_data` slot's rows to the slot of the
// same name.
class HandOverTest : public QObject {
    Q_OBJECT

private slots:
    void logBound_data();
    void logBound();
    void findingsAreBoundLinesAreNot();
    void reportsArriveInOrderWithProgressRunsCollapsed();
    void workerWaitsForTheWindow();
    void cancelWakesAWaitingWorker();
    void runEndsWithItsError();
    void abandonedRunReportsNothingMore();
    void cancelAsTheRunStartsStands();
    void gaugeReading_data();
    void gaugeReading();
};

namespace {

// Takes everything queued in one slice (a limit of 2^30 reports, far above what any test queues).
// If asked, it records every report's kind in order, but it returns only the text of Line reports.
std::vector<std::string> takeAll(HandOverHost& host, std::vector<Kind>* kinds = nullptr) {
    std::vector<RunReport> slice;
    host.takeSlice(1 << 30, slice);
    std::vector<std::string> lines;
    for (const RunReport& report : slice) {
        if (kinds)
            kinds->push_back(report.kind);
        if (report.kind == Kind::Line)
            lines.push_back(report.line);
    }
    return lines;
}

// Returns how many lines this one take got, which is what workerWaitsForTheWindow checks against
// the bound, and appends them to the lines gathered so far.
std::size_t queuedLines(HandOverHost& host, std::vector<std::string>& into) {
    const std::vector<std::string> taken = takeAll(host);
    into.insert(into.end(), taken.begin(), taken.end());
    return taken.size();
}

// Gives the worker time to run up to the bound without taking anything;
// true when it has not got through all its lines.
bool waitUntilWorkerWaits(const std::atomic<bool>& done) {
    // A fixed sleep, not a signal: with a bound of 8 or 4 reports against 1000 or 100 lines, the
    // worker can only still be unfinished here if it is blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !done.load();
}

// A display that records what it is shown; a wake is noted until the test
// serves it, as a window's event loop would.
class RecordingDisplay : public qx::form::RunDisplay {
public:
    void clearLog() override { log.clear(); }
    void appendLog(const std::vector<std::string>& lines) override {
        log.insert(log.end(), lines.begin(), lines.end());
    }
    void setStatus(const std::string& text) override { status = text; }
    void setCounter(const std::string& text) override { counter = text; }
    void showRunProgress(std::int64_t, std::int64_t) override {}
    void showGauge(std::int64_t, std::int64_t, std::int64_t) override {}
    void relistDestination() override { ++relists; }
    void runEnded(std::exception_ptr error) override {
        ended = true;
        endError = std::move(error);
    }

    // The wake runs on the worker's thread, so it only sets an atomic flag; serveUntilEnded reads
    // that flag on the test's thread, as an event loop would deliver a queued wake.
    qx::form::WindowRun::WakeWindow waker() {
        return [this] { woken = true; };
    }
    // Serves the wakes until the run has ended or `patience` has passed.
    void serveUntilEnded(qx::form::WindowRun& run,
                         std::chrono::seconds patience = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            // exchange clears the flag before serving, so a wake raised while serveReports runs is
            // kept for the next round rather than lost. Without a wake the loop sleeps 1 ms, and
            // the deadline stops it so a stuck run leaves `ended` false for the test to catch.
            if (woken.exchange(false))
                run.serveReports();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<std::string> log;
    std::string status, counter;
    int relists = 0;
    bool ended = false;
    std::exception_ptr endError;
    // Atomic because the wake writes it from the worker's thread while the serving loop reads it.
    std::atomic<bool> woken{false};
};

}  // namespace

// The lines of a run, the pass's findings (its drops planned and warnings,
// which it reports as such) marked "finding:".
void HandOverTest::logBound_data() {
    // Input lines carry a "finding:" prefix to mark the bounded findings; the second column is the
    // log that should be shown.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");

    // With a bound of 3, each of these rows has five findings in a stretch: three are shown, and
    // this one line stands for the other two.
    const QString omittedTwo = QString::fromStdString(LogBound::omittedLine(2));
    QTest::newRow("an ordinary map keeps every line")
        << QStringList{"Searching for ladders...", "finding:position = 8", "finding:position = 16",
                       "finding:Warning: w", "Map converted to QX1 format successfully."}
        << QStringList{"Searching for ladders...", "position = 8", "position = 16",
                       "Warning: w", "Map converted to QX1 format successfully."};
    // Five findings come before the "" line: 8, w and 16 are shown, and 24 and x are dropped. The
    // omitted line appears only when the next ordinary line arrives, just before it.
    QTest::newRow("past the bound, one line in place of the rest")
        << QStringList{"Searching for ladders...", "finding:position = 8", "finding:Warning: w",
                       "finding:position = 16", "finding:position = 24", "finding:Warning: x", "",
                       "File saved to: x"}
        << QStringList{"Searching for ladders...", "position = 8", "Warning: w", "position = 16",
                       omittedTwo, "", "File saved to: x"};
    // The line opening b.map flushes the two omitted findings, and b.map's own three findings are
    // then all shown.
    QTest::newRow("each map has a bound of its own")
        << QStringList{"finding:position = 1", "finding:position = 2", "finding:position = 3",
                       "finding:position = 4", "finding:position = 5",
                       "File opened to conversion: \"b.map\"", "finding:position = 1",
                       "finding:position = 2", "finding:position = 3",
                       "Map converted to QX1 format successfully."}
        << QStringList{"position = 1", "position = 2", "position = 3", omittedTwo,
                       "File opened to conversion: \"b.map\"", "position = 1", "position = 2",
                       "position = 3", "Map converted to QX1 format successfully."};
    // No ordinary line follows the findings, so only finish() can produce the omitted line.
    QTest::newRow("the end of the run closes the stretch")
        << QStringList{"finding:position = 1", "finding:position = 2", "finding:position = 3",
                       "finding:position = 4", "finding:position = 5"}
        << QStringList{"position = 1", "position = 2", "position = 3", omittedTwo};
}

void HandOverTest::logBound() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    LogBound bound(3);
    QStringList got;
    const QString finding = "finding:";
    for (const QString& line : lines) {
        // For a finding, takeFinding decides whether it is shown. Ordinary lines are never
        // dropped, but they first ask takeLine for any pending omitted line, so that line lands
        // ahead of them.
        if (line.startsWith(finding)) {
            if (bound.takeFinding())
                got << line.mid(finding.size());
            continue;
        }
        if (const auto omitted = bound.takeLine())
            got << QString::fromStdString(*omitted);
        got << line;
    }
    // At the end of the run, flushes whatever omitted count is still pending.
    if (const auto omitted = bound.finish())
        got << QString::fromStdString(*omitted);
    QCOMPARE(got, shown);
}

// The host words the pass's findings and bounds them, not the run's lines.
void HandOverTest::findingsAreBoundLinesAreNot() {
    std::atomic<std::uint8_t> cancel{0};
    // A bound of 2 findings and a no-op wake. Of the four findings, drop 8 and the warning are
    // worded by the host's text functions, while drops 16 and 24 become omittedLine(2). That line
    // is emitted before "position = 99", which goes through appendLog and is never bounded even
    // though it reads like a finding.
    HandOverHost host([] {}, cancel, HandOverHost::kDefaultLinesAhead, 2);
    host.dropPlanned(8);
    host.warning(qx::conversion::PassWarning::SignatureMissed, 13);
    host.dropPlanned(16);
    host.dropPlanned(24);
    host.appendLog("position = 99");
    host.end(nullptr);
    const std::vector<std::string> expected{qx::conversion::text::dropPosition(8),
                                            qx::conversion::text::passWarning(qx::conversion::PassWarning::SignatureMissed, 13),
                                            LogBound::omittedLine(2), "position = 99"};
    QCOMPARE(takeAll(host), expected);
}

void HandOverTest::reportsArriveInOrderWithProgressRunsCollapsed() {
    std::atomic<std::uint8_t> cancel{0};
    int wakes = 0;
    HandOverHost host([&] { ++wakes; }, cancel);
    qx::conversion::RunProgress progress;
    // The status persists in `progress` across calls, so only the call that passes one changes it.
    const auto show = [&](std::int64_t gauge, std::string status = {}) {
        progress.gaugePosition = gauge;
        if (!status.empty())
            progress.status = std::move(status);
        host.showProgress(progress);
    };
    // Trace: "a", then progress 1, 2 and 3 collapse into one report holding 3; then "" and the
    // placed map; then progress 4 and 5 collapse into one report holding 5 and "s". That makes
    // five reports.
    host.appendLog("a");
    show(1);
    show(2);
    show(3);
    host.appendLog("");
    host.mapConverted({"out/a.map", 52});
    show(4);
    show(5, "s");
    // Only the first report wakes the window; the later ones join the queue the window has not yet
    // taken.
    QCOMPARE(wakes, 1);  // once until the window has taken everything

    std::vector<RunReport> slice;
    // takeSlice appends to `slice`. It returns false while reports remain and true once it has
    // taken everything, so after the second call `slice` holds all five reports.
    QVERIFY(!host.takeSlice(2, slice));
    QVERIFY(host.takeSlice(100, slice));
    const QList<Kind> expected{Kind::Line, Kind::Progress, Kind::Line, Kind::Placed, Kind::Progress};
    QList<Kind> got;
    for (const RunReport& report : slice)
        got.append(report.kind);
    QCOMPARE(got, expected);
    QCOMPARE(slice[0].line, std::string("a"));
    QCOMPARE(slice[1].progress.gaugePosition, std::int64_t{3});
    QCOMPARE(slice[4].progress.gaugePosition, std::int64_t{5});
    QCOMPARE(slice[4].progress.status, std::string("s"));

    // Once the window has emptied the queue, the next report wakes it again.
    show(6);
    QCOMPARE(wakes, 2);
}

void HandOverTest::workerWaitsForTheWindow() {
    constexpr std::size_t kAhead = 8;
    constexpr int kLines = 1000;
    std::atomic<std::uint8_t> cancel{0};
    HandOverHost host([] {}, cancel, kAhead);
    std::atomic<bool> done{false};
    // Once kAhead lines are waiting to be taken, appendLog blocks the worker until the window
    // takes them.
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i)
            host.appendLog(std::to_string(i));
        done = true;
    });

    std::vector<std::string> lines;
    QVERIFY(waitUntilWorkerWaits(done));
    QCOMPARE(queuedLines(host, lines), kAhead);
    // From then on it never runs more than the bound ahead.
    while (lines.size() < static_cast<std::size_t>(kLines)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        QVERIFY(queuedLines(host, lines) <= kAhead);
    }
    worker.join();
    // Order is kept across every block and take.
    for (int i = 0; i < kLines; ++i)
        QCOMPARE(lines[static_cast<std::size_t>(i)], std::to_string(i));
}

void HandOverTest::cancelWakesAWaitingWorker() {
    std::atomic<std::uint8_t> cancel{0};
    // A bound of 4. Once the cancel flag is set and the worker is woken, appendLog stops waiting
    // for the window, so all 100 lines end up queued, well past the bound.
    HandOverHost host([] {}, cancel, 4);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            host.appendLog(std::to_string(i));
        done = true;
    });
    QVERIFY(waitUntilWorkerWaits(done));
    cancel = 1;
    host.wakeWorker();
    worker.join();  // without the window taking anything
    QCOMPARE(takeAll(host).size(), std::size_t{100});
}

void HandOverTest::runEndsWithItsError() {
    const ScratchDirectory dir;
    const std::string good = dir.write("good.map", ladderExample());
    // Three zero bytes make a map whose reading fails with ReadBeyondEnd.
    const std::string broken = dir.write("broken.map", Bytes(3, 0x00));
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({good, broken, good}, qx::conversion::systemFileSystem(), options, dir / "out/");
    QVERIFY(run.going());
    display.serveUntilEnded(run);

    QVERIFY(display.ended);
    QVERIFY(!run.going());
    QCOMPARE(display.relists, 1);
    // The run stops at the broken map: its opening is the last line logged, and the good map after
    // it is never opened.
    QCOMPARE(display.log.back(), std::string("File opened to conversion: \"broken.map\""));
    QVERIFY(display.endError);
    try {
        std::rethrow_exception(display.endError);
    } catch (const qx::conversion::IoError& error) {
        // The error the worker met reaches the display unchanged, with its own type and kind.
        QCOMPARE(error.kind(), qx::conversion::IoError::Kind::ReadBeyondEnd);
    } catch (...) {
        QFAIL("the run ended with another error than the IoError it met");
    }
}

void HandOverTest::abandonedRunReportsNothingMore() {
    const ScratchDirectory dir;
    const std::string map = dir.write("dense.map", denseLadderMap(512 * 1024));
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    qx::form::WindowRun run(display, display.waker(), cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({map, map}, qx::conversion::systemFileSystem(), options, dir / "");
    // Nothing is taken, so the worker soon waits for the window; abandoning
    // wakes it and waits for it to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Abandoning returns only after the worker has ended, so going() is already false on the next
    // line.
    run.abandon();
    QVERIFY(!run.going());
    // A wake served after abandoning delivers nothing: no end and no log lines reach the display.
    run.serveReports();  // a wake that comes after
    QVERIFY(!display.ended);
    QVERIFY(display.log.empty());
    // The worker's temporary file does not outlive the abandoned run.
    QVERIFY(!dir.exists(qx::conversion::kTempFileName));
}

// A cancel (or a close) that comes while the worker is only getting going
// is not undone by the run's start: the worker is held at its first report,
// before the run would have cleared the flag, while the cancel is given.
void HandOverTest::cancelAsTheRunStartsStands() {
    const ScratchDirectory dir;
    const std::string map = dir.write("a.map", ladderExample());
    std::atomic<std::uint8_t> cancel{0};
    RecordingDisplay display;
    std::promise<void> firstReport;
    std::promise<void> cancelGiven;
    std::shared_future<void> go = cancelGiven.get_future().share();
    std::atomic<bool> held{false};
    // The first wake comes from the worker's first report. It tells the test and then blocks the
    // worker until the cancel has been given; every later wake only sets the display's flag.
    const qx::form::WindowRun::WakeWindow wake = [&] {
        if (!held.exchange(true)) {
            firstReport.set_value();
            go.wait();
        }
        display.woken = true;
    };
    qx::form::WindowRun run(display, wake, cancel);
    qx::conversion::RunOptions options;
    options.tempDirectory = dir.path();
    run.start({map}, qx::conversion::systemFileSystem(), options, dir / "out/");
    // Order matters: the cancel is given only after the worker has reached its first report, and
    // only then is the worker let go.
    firstReport.get_future().wait();
    run.cancel();
    cancelGiven.set_value();
    display.serveUntilEnded(run);

    QVERIFY(display.ended);
    QVERIFY2(std::find(display.log.begin(), display.log.end(), " >>> Operation cancelled by user... <<<") !=
                 display.log.end(),
             "the run went on as if nobody had cancelled");
    QVERIFY(!dir.exists("out/a.map"));
    // Nothing but the map: the temporary file is gone.
    QCOMPARE(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files), QStringList{"a.map"});
}

void HandOverTest::gaugeReading_data() {
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("step");

    // Sizes beyond what 32 bits can hold, so the scaling must not overflow or truncate them.
    const qint64 sixGiB = 6LL * 1024 * 1024 * 1024;
    // An empty range reads as 0 rather than dividing by zero.
    QTest::newRow("empty range") << 0LL << 0LL << 0LL << 0 << 0;
    QTest::newRow("start") << 0LL << 99LL << 0LL << 0 << 0;
    QTest::newRow("end") << 0LL << 99LL << 99LL << 100 << qx::form::kGaugeSteps;
    // 3 of 55 is 5.45 %, so the reading is 5 percent and step 545. Together with 50 % giving step
    // 5000, the rows imply 100 steps per percent.
    QTest::newRow("map bit of a small map") << 0LL << 55LL << 3LL << 5 << 545;
    QTest::newRow("half of a map past 4 GiB") << 0LL << sixGiB << sixGiB / 2 << 50 << 5000;
    QTest::newRow("end of a map past 4 GiB") << 0LL << sixGiB << sixGiB << 100 << qx::form::kGaugeSteps;
    // A position outside the range is clamped to its nearer end.
    QTest::newRow("past the maximum") << 0LL << 10LL << 20LL << 100 << qx::form::kGaugeSteps;
    QTest::newRow("below the minimum") << 5LL << 10LL << 0LL << 0 << 0;
}

void HandOverTest::gaugeReading() {
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(qint64, position);
    QFETCH(int, percent);
    QFETCH(int, step);
    const qx::form::GaugeReading reading = qx::form::readGauge(minimum, maximum, position);
    QCOMPARE(reading.percent, percent);
    QCOMPARE(reading.step, step);
}

// Runs without a GUI application, since none of these tests shows a widget.
QTEST_GUILESS_MAIN(HandOverTest)
#include "hand_over_test.moc"
