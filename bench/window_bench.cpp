// One conversion run in the real main window, driven as a user drives it:
// the source tree on SOURCE, "Add All", the destination tree on DEST,
// "Convert". Prints how long the run took, the longest time the window's
// event loop went without serving a 5 ms timer, and the process's peak
// memory. Run it offscreen (QT_QPA_PLATFORM=offscreen); bench/window_run.sh
// sets up the maps and the comparison with qx2qx1. With QX_BENCH_LINGER_MS
// set, the window stays that long after the run, to be looked at.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "ui/qt/Unit1.h"
#include "ui/qt/directory_list_box.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_bench SOURCE DEST\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString dest = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir::setCurrent(source);

    TForm1 form;
    Form1 = &form;
    form.setErrorPresenter([](QWidget*, const qx::form::RunErrorReport& report) {
        std::fprintf(stderr, "error box: %s\n", report.text.c_str());
    });
    form.show();
    app.processEvents();
    form.findChild<qx::qt::DirectoryListBox*>("DirectoryListBox2")->setDirectory(dest);
    form.findChild<QPushButton*>("Button3")->click();

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    QEventLoop loop;
    QObject::connect(&form, &TForm1::runFinished, &loop, &QEventLoop::quit);
    clock.start();
    ticker.start();
    QTimer::singleShot(0, &form, [&] { form.findChild<QPushButton*>("Button2")->click(); });
    loop.exec();
    const qint64 elapsed = clock.elapsed();
    longestGap = std::max(longestGap, elapsed - lastTick);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The log keeps several lines to a block: its lines are its text's.
    const auto logLines = form.findChild<QPlainTextEdit*>("Memo3")->toPlainText().count(u'\n') + 1;
    if (const int linger = qEnvironmentVariableIntValue("QX_BENCH_LINGER_MS"); linger > 0) {
        QTimer::singleShot(linger, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::printf("run %lld ms, longest event-loop gap %lld ms, peak memory %.1f MiB, %d log lines\n",
                static_cast<long long>(elapsed), static_cast<long long>(longestGap),
                static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<int>(logLines));
    return 0;
}
