/*
 * The main conversion window. It wires its buttons and menu items, links each drive box to its
 * directory tree and file list, and builds a queue of map paths in ListBox1. Button2Click turns
 * the queue into byte paths and runs runConversion on a QThread. A WindowRunHost collects the
 * run's events and, through a queued call, has drainRunEvents apply them on the window thread to
 * the log, labels and two bars. When the thread finishes, or the window closes or is destroyed,
 * onRunThreadFinished drains the last events, relists the destination, re-enables the controls and
 * reports any exception the run threw.
 */
#include "Unit1.h"

#include "About.h"
#include "application_title.h"
#include "classic_fonts.h"
#include "file_version.h"
#include "gauge_scale.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

#include <path_names.h>

// Set to 1 by Button5Click and waitForRunToEnd and to 0 by FormCreate; the worker thread reads it
// through runConversion, which is why it is atomic.
std::atomic<std::uint8_t> CancelFlag{0};
// Written only by DirectoryListBox2Change, and handed as bytes to each run host when a run starts
// or the destination tree changes.
QString DestDir;
TForm1* Form1 = nullptr;

namespace {

// Used both to end DestDir and to join a file list's directory with a queued file name.
constexpr QChar kSeparator = QLatin1Char(qx::kPathSeparator);
// Relisting the destination views at most this often keeps a run of many
// files linear; the last relist after a run shows the final state.
constexpr int kRelistIntervalMs = 250;

// Both directions go through QFile's file-name encoding, so a path reaches the run as the bytes
// the file system expects, and bytes coming back decode the same way.
std::string toBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString fromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace

// Order matters: setupUi creates the widgets that everything after it uses. linkViews sets the
// destination tree to the working directory before FormCreate reads it into DestDir.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      fileSystem_(&qx::systemFileSystem()),
      presentError_(qx::ui::showRunErrorBox),
      relistTimer_(new QTimer(this)) {
    ui->setupUi(this);
    // A fixed single border with a minimise button but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    applyFonts();
    ui->centralwidget->setFixedSize(857, 729);
    // The window height adds the menu bar's hint, so the central widget keeps its full 857x729
    // below the menu.
    setFixedSize(857, 729 + ui->MainMenu1->sizeHint().height());

    ui->Gauge1->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; color: black; border: 1px solid #808080; }"
        "QProgressBar::chunk { background: #00a000; }"));

    relistTimer_->setSingleShot(true);
    relistTimer_->setInterval(kRelistIntervalMs);
    // After a relist the timer runs for 250 ms. Requests in that time only set relistPending_. On
    // timeout a pending relist runs and restarts the timer, so a burst yields at most one relist
    // per interval plus one after it. With nothing pending, the timer simply stops.
    connect(relistTimer_, &QTimer::timeout, this, [this] {
        if (!relistPending_)
            return;
        relistPending_ = false;
        relistDestination();
        relistTimer_->start();
    });

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->About2, &QAction::triggered, this, &TForm1::About2Click);
    linkViews();
    FormCreate();
}

// The worker's lambda captures this, the host and the file system, so the thread must end before
// the window goes.
TForm1::~TForm1() { waitForRunToEnd(); }

void TForm1::applyFonts() {
    // The base font is 11 px, labels are 16 px and the list views 13 px.
    setFont(qx::ui::msSansSerifFont(11));
    for (QWidget* label : {ui->Label5, ui->Label6, ui->Label7, ui->Label8, ui->Label3})
        label->setFont(qx::ui::tahomaFont(16));
    for (QWidget* view : std::initializer_list<QWidget*>{ui->DirectoryListBox1, ui->FileListBox1,
                                                         ui->FileListBox2, ui->ListBox1, ui->Memo3})
        view->setFont(qx::ui::tahomaFont(13));
    // The labels were laid out for Tahoma; a stand-in face may need a few
    // more pixels, which the label then takes, as an auto-sized label does.
    for (QLabel* label : ui->centralwidget->findChildren<QLabel*>()) {
        // A label only grows, never shrinks; labels with no text keep their designed size.
        const QSize needed = label->sizeHint();
        if (!label->text().isEmpty())
            label->resize(std::max(label->width(), needed.width()),
                          std::max(label->height(), needed.height()));
    }
}

void TForm1::linkViews() {
    using qx::ui::DirectoryListBox;
    using qx::ui::DriveComboBox;
    // Each side chains drive to directory tree to file list; the destination tree also feeds
    // DestDir.
    connect(ui->DriveComboBox1, &DriveComboBox::driveChosen, ui->DirectoryListBox1,
            &DirectoryListBox::setDirectory);
    connect(ui->DirectoryListBox1, &DirectoryListBox::directoryChanged, ui->FileListBox1,
            &qx::ui::FileListBox::setDirectory);
    connect(ui->DriveComboBox2, &DriveComboBox::driveChosen, ui->DirectoryListBox2,
            &DirectoryListBox::setDirectory);
    connect(ui->DirectoryListBox2, &DirectoryListBox::directoryChanged, ui->FileListBox2,
            &qx::ui::FileListBox::setDirectory);
    connect(ui->DirectoryListBox2, &DirectoryListBox::directoryChanged, this,
            &TForm1::DirectoryListBox2Change);

    // Every view starts at the working directory.
    const QString start = QDir::currentPath();
    // The connections above are made first, so setting the trees here, from their empty start,
    // emits directoryChanged and gives both file lists their first listing.
    ui->DriveComboBox1->showVolumeOf(start);
    ui->DriveComboBox2->showVolumeOf(start);
    ui->DirectoryListBox1->setDirectory(start);
    ui->DirectoryListBox2->setDirectory(start);
}

QString TForm1::GetFileVersionText(const QString& fileName) const {
    return qx::ui::readFileVersionText(fileName);
}

void TForm1::FormCreate() {
    // The title ends with the version text read from the named executable.
    setWindowTitle(QStringLiteral("QX2 to QX1 map converter by vorlin  ver.") +
                   GetFileVersionText(QStringLiteral("QX2QX1_map_converter.exe")));
    CancelFlag = 0;
    // Reads the destination tree that linkViews already pointed at the working directory.
    DirectoryListBox2Change();
    setStatusText(QString());
    setCounterText(QString());
}

void TForm1::FormActivate() { clearLog(); }

void TForm1::showEvent(QShowEvent* event) {
    // Only the first show centres the frame on the screen's available area and clears the log;
    // later shows just pass through.
    QMainWindow::showEvent(event);
    if (firstShown_)
        return;
    firstShown_ = true;
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Cancels and joins a running conversion before the window closes.
    waitForRunToEnd();
    QMainWindow::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // "Convert" is the default button: Enter presses it where the focused
    // control has no use for the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        ui->Button2->isEnabled()) {
        ui->Button2->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Both bars return to position zero, but their maxima are kept.
void TForm1::resetDisplays() {
    gaugePosition_ = 0;
    showGauge();
    runPosition_ = 0;
    showRunProgress();
    setStatusText(QString());
}

void TForm1::Button1Click() {
    const QStringList selected = ui->FileListBox1->selectedFileNames();
    // Only the first selected name is queued.
    if (!selected.isEmpty()) {
        QString path = ui->FileListBox1->directory();
        // A directory that already ends with a separator, such as a root, gets none added.
        if (!path.endsWith(kSeparator))
            path += kSeparator;
        ui->ListBox1->addItem(path + selected.first());
    }
    resetDisplays();
}

void TForm1::Button3Click() {
    // The separator goes in whatever the directory ends with.
    const QString directory = ui->FileListBox1->directory();
    for (const QString& name : ui->FileListBox1->fileNames())
        ui->ListBox1->addItem(directory + kSeparator + name);
    resetDisplays();
}

// Deleting a QListWidgetItem removes its row, so every selected row leaves the queue.
void TForm1::Button4Click() { qDeleteAll(ui->ListBox1->selectedItems()); }

void TForm1::Button6Click() {
    ui->ListBox1->clear();
    clearLog();
    resetDisplays();
    setCounterText(QString());
}

// Only raises the flag; the run stops in its own time, and the controls come back when its thread
// finishes.
void TForm1::Button5Click() { CancelFlag = 1; }

void TForm1::DirectoryListBox2Change() {
    DestDir = ui->DirectoryListBox2->directory() + kSeparator;
    // During a run, the host gets the new destination as well.
    if (runHost_)
        runHost_->setDestDir(toBytes(DestDir));
}

void TForm1::Exit1Click() { close(); }

void TForm1::About2Click() {
    // The previous box lives until the next one opens; AboutBox is global, so close_on_signal can
    // reach the open box.
    delete AboutBox;  // the window of the previous opening
    AboutBox = new TAboutBox(nullptr);
    AboutBox->exec();
    // Clears the log after the modal box closes.
    FormActivate();
}

void TForm1::setRunControlsEnabled(bool enabled) {
    // Button5 (cancel) and the destination views stay enabled, so a run can be cancelled and the
    // destination changed while it goes.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->Button1, ui->Button2, ui->Button3, ui->Button4, ui->Button6, ui->DriveComboBox1,
             ui->DirectoryListBox1, ui->FileListBox1})
        control->setEnabled(enabled);
}

void TForm1::Button2Click() {
    // A second press during a run does nothing.
    if (runGoing())
        return;
    // The queue is copied into bytes before the thread starts; the worker never touches ListBox1.
    std::vector<std::string> queue;
    queue.reserve(static_cast<std::size_t>(ui->ListBox1->count()));
    for (int row = 0; row < ui->ListBox1->count(); ++row)
        queue.push_back(toBytes(ui->ListBox1->item(row)->text()));

    // The host may call this from the worker thread; the queued invoke moves drainRunEvents onto
    // the window's thread.
    runHost_ = std::make_unique<qx::ui::WindowRunHost>([this] {
        QMetaObject::invokeMethod(this, &TForm1::drainRunEvents, Qt::QueuedConnection);
    });
    runHost_->setDestDir(toBytes(DestDir));

    qx::RunOptions options;
    // The working directory as the run starts, named in full: the views move
    // the working directory while the run goes on, and each temporary file
    // must be moved from where it was made.
    options.tempDirectory = toBytes(QDir::toNativeSeparators(QDir::currentPath()));
    options.tuning = tuning_;

    runError_ = nullptr;
    setRunControlsEnabled(false);
    // Each start bumps the generation. The finished handler acts only when its generation is
    // current and the thread is still held. A late finished notice from a run that waitForRunToEnd
    // already cleaned up therefore does nothing.
    const unsigned generation = ++runGeneration_;
    // Copies of the pointers, so the worker keeps the host and file system it started with even if
    // setRunFileSystem is called mid-run.
    qx::RunHost* host = runHost_.get();
    qx::FileSystem* fileSystem = fileSystem_;
    runThread_ = QThread::create([this, queue = std::move(queue), options, host, fileSystem] {
        try {
            qx::runConversion(queue, *host, *fileSystem, CancelFlag, options);
        } catch (...) {
            // The exception is kept for the window thread, which reads it only after joining the
            // thread.
            runError_ = std::current_exception();
        }
    });
    connect(runThread_, &QThread::finished, this, [this, generation] {
        if (generation == runGeneration_ && runThread_)
            onRunThreadFinished(true);
    });
    runThread_->start();
}

void TForm1::onRunThreadFinished(bool reportError) {
    // Joining first ensures the worker no longer writes runError_ or uses the host.
    runThread_->wait();
    delete runThread_;
    runThread_ = nullptr;
    // Draining before the host is reset shows the run's final events.
    drainRunEvents();
    runHost_.reset();
    // The pending throttled relist is dropped in favour of one immediate relist showing the final
    // state.
    relistTimer_->stop();
    relistPending_ = false;
    relistDestination();
    setRunControlsEnabled(true);
    // waitForRunToEnd passes false, so closing the window never raises an error box.
    if (reportError && runError_)
        presentError_(this, qx::ui::describeRunError(runError_));
    emit runFinished();
}

void TForm1::waitForRunToEnd() {
    if (!runThread_)
        return;
    // Cancelling makes the run drop its temporary file and stop at its next
    // checkpoint; the window then closes on a finished run.
    CancelFlag = 1;
    runThread_->wait();
    onRunThreadFinished(false);
}

void TForm1::drainRunEvents() {
    if (!runHost_)
        return;
    // Returns early when a queued call arrives after the host was reset.
    qx::ui::RunEventBatch batch = runHost_->takeEvents();
    QStringList lines;
    bool gaugeChanged = false;
    bool runChanged = false;
    using Kind = qx::ui::RunEvent::Kind;
    for (const qx::ui::RunEvent& event : batch.events) {
        switch (event.kind) {
        case Kind::ClearLog:
            // Lines gathered earlier in this batch would be cleared anyway, so they are dropped
            // instead of appended.
            lines.clear();
            clearLog();
            break;
        case Kind::AppendLog:
            lines << fromBytes(event.text);
            break;
        case Kind::SetStatus:
            setStatusText(fromBytes(event.text));
            break;
        case Kind::SetCounter:
            setCounterText(fromBytes(event.text));
            break;
        case Kind::SetRunMaximum:
            runMaximum_ = event.value;
            runChanged = true;
            break;
        case Kind::SetRunPosition:
            runPosition_ = event.value;
            runChanged = true;
            break;
        case Kind::SetGaugeMinimum:
            gaugeMinimum_ = event.value;
            gaugeChanged = true;
            break;
        case Kind::SetGaugeMaximum:
            gaugeMaximum_ = event.value;
            gaugeChanged = true;
            break;
        case Kind::SetGaugePosition:
            gaugePosition_ = event.value;
            gaugeChanged = true;
            break;
        }
    }
    // The log, the gauge and the run bar are each updated once per batch, however many events
    // touched them.
    appendLogLines(lines);
    if (gaugeChanged)
        showGauge();
    if (runChanged)
        showRunProgress();
    if (batch.relistDestination) {
        // A relist request is run at once if the throttle is idle, otherwise deferred to the
        // timer.
        if (relistTimer_->isActive()) {
            relistPending_ = true;
        } else {
            relistDestination();
            relistTimer_->start();
        }
    }
}

void TForm1::relistDestination() {
    ui->FileListBox2->relist();
    ui->DirectoryListBox2->relist();
}

void TForm1::showGauge() {
    // readGauge turns the 64-bit minimum, maximum and position into the bar's step and a
    // percentage for its text.
    const qx::ui::GaugeReading reading =
        qx::ui::readGauge(gaugeMinimum_, gaugeMaximum_, gaugePosition_);
    ui->Gauge1->setValue(reading.step);
    ui->Gauge1->setFormat(QString::number(reading.percent) + QLatin1Char('%'));
}

void TForm1::showRunProgress() {
    // A Qt bar with an empty range turns into a busy indicator; the classic
    // bar just stands empty.
    const auto clampToInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
    };
    // Example: with maximum 0 the range becomes 0..1 and the value 0. With maximum 10, position 15
    // shows as 10 and position -3 as 0. A maximum beyond INT_MAX is clamped to INT_MAX.
    const int maximum = clampToInt(runMaximum_);
    ui->ProgressBar2->setRange(0, std::max(maximum, 1));
    ui->ProgressBar2->setValue(maximum > 0 ? std::min(clampToInt(runPosition_), maximum) : 0);
}

void TForm1::setStatusText(const QString& text) {
    ui->Label3->setText(text);
    // adjustSize lets the label grow to fit the new text.
    ui->Label3->adjustSize();
}

void TForm1::setCounterText(const QString& text) {
    ui->Label4->setText(text);
    ui->Label4->adjustSize();
}

void TForm1::clearLog() {
    ui->Memo3->clear();
    logHasLines_ = false;
}

void TForm1::appendLogLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    // Example: after clearLog, lines "a","b" become the blocks "a" and "b", since insertText turns
    // each '\n' into a new block. A later batch "c" first opens a new block, then writes "c".
    QTextCursor cursor(ui->Memo3->document());
    cursor.movePosition(QTextCursor::End);
    // The first line goes into the empty document's only block; each further
    // line, an empty one too, starts a block of its own.
    if (logHasLines_)
        cursor.insertBlock();
    cursor.insertText(lines.join(QLatin1Char('\n')));
    logHasLines_ = true;
    // Keeps the newest line in view.
    ui->Memo3->verticalScrollBar()->setValue(ui->Memo3->verticalScrollBar()->maximum());
}
