#include "ui/qt/Unit1.h"

#include "ui/qt/About.h"
#include "ui/form/application_title.h"
#include "ui/qt/classic_fonts.h"
#include "ui/form/directory_rows.h"
#include "ui/qt/error_box.h"
#include "ui/qt/file_name_bytes.h"
#include "ui/qt/file_version.h"
#include "ui/qt/gauge.h"
#include "ui/form/gauge_scale.h"
#include "ui/qt/local_url.h"
#include "ui/form/map_listing.h"
#include "ui/form/shown_name.h"
#include "ui/qt/log_appender.h"
#include "ui/qt/log_follower.h"
#include "ui/qt/named_combo_box_accessible.h"
#include "ui/form/accessible_names.h"
#include "ui/form/tool_tips.h"
#include "ui_Unit1.h"
#include "ui/qt/window_fitting.h"
#include "ui/form/working_directory.h"
#include "ui/form/window_fit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>
#include <optional>

TForm1* Form1 = nullptr;

namespace {

using qx::qt::fromBytes;
using qx::qt::shownText;
using qx::qt::toBytes;

// Every view's rows, at the design's scale.
constexpr int kQueueItemHeight = 16;

// The run's turns come at most this often: a few milliseconds gather a few
// hundred lines of a batch of small maps, where a turn whenever the run had
// a report could wake the window, and draw it again, for a handful.
constexpr std::chrono::milliseconds kRunTurnInterval{4};

// A key press as the form's key table knows it.
std::optional<qx::form::Key> tableKeyOf(const QKeyEvent& event) {
    using qx::form::Key;
    if (event.matches(QKeySequence::SelectAll))
        return Key::SelectAll;
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier && event.key() == Qt::Key_F10)
        return Key::MenuBar;
    if ((held & ~Qt::ShiftModifier) == Qt::AltModifier) {
        if (event.key() == Qt::Key_F4)
            return Key::CloseWindow;
        // The menu bar's mnemonics are shortcuts and never get here.
        if ((event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) ||
            (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) || !event.text().isEmpty())
            return Key::AltLetter;
    }
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Tab:
            if (held & (Qt::ControlModifier | Qt::AltModifier))
                return std::nullopt;
            return held & Qt::ShiftModifier ? Key::ShiftTab : Key::Tab;
        case Qt::Key_Backtab:
            if (held & (Qt::ControlModifier | Qt::AltModifier))
                return std::nullopt;
            return Key::ShiftTab;
        case Qt::Key_Delete:
            return Key::Delete;
        default:
            return std::nullopt;
    }
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      presentError_(qx::qt::showErrorBox),
      form_(static_cast<qx::form::FormView&>(*this), [this] { wakeForRunReports(); },
            {kRunTurnInterval, [this](std::chrono::milliseconds after) { runTurn_->start(after); }}) {
    ui->setupUi(this);
    runTurn_ = new QTimer(this);
    runTurn_->setSingleShot(true);
    runTurn_->setInterval(0);
    connect(runTurn_, &QTimer::timeout, this, [this] {
        runTurn_->setInterval(0);  // a put-off turn's wait was for it alone
        form_.serveRunReports();
    });
    form_.setWastebasket(trash_.get());
    // A fixed single border with a minimise button but no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The design's places, which every scale is laid out from.
    for (QWidget* each : ui->centralwidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        designPlaces_.emplace_back(each, each->geometry());
    layOutAt(scale_);
    nameControls();
    // The client area's size is the form's; the window takes it and the menu.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ui->Gauge1->setStyleSheet(
        QStringLiteral("QProgressBar { background: white; color: black; border: 1px solid #808080; }"
                       "QProgressBar::chunk { background: #00a000; }"));

    logAppender_ = new qx::qt::LogAppender(*ui->Memo3);
    logFollower_ = new qx::qt::LogFollower(*ui->Memo3);
    // Files and folders dropped onto the queue (its viewport takes the drop).
    ui->ListBox1->viewport()->installEventFilter(this);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->About2, &QAction::triggered, this, &TForm1::About2Click);
    setUpKeys();
    linkViews();
    FormCreate();
}

TForm1::~TForm1() { endRunNow(); }

void TForm1::wakeForRunReports() {
    // Each turn comes from a timer, not straight from a queued call: Qt
    // serves the events posted while it serves posted events in the same
    // pass, and the worker posts while the window serves, so turns would
    // follow one another with nothing between and the window's own timers
    // would wait through many of them. (A queued call by name carries
    // nothing made on the worker's side.)
    QMetaObject::invokeMethod(runTurn_, "start", Qt::QueuedConnection);
}

void TForm1::layOutAt(const qx::qt::LayoutScale& scale) {
    scale_ = scale;
    const QSize client(scale(qx::form::kMainWindowDesign.width), scale(qx::form::kMainWindowDesign.height));
    ui->centralwidget->setMinimumSize(client);
    ui->centralwidget->setMaximumSize(client);
    const QFont windowFont = qx::qt::windowFont(scale.fontPixels(11), scale.atDesignSize());
    setFont(windowFont);
    // Each control is given it too: one with a style sheet (the gauge) or a
    // popup (the drive selectors) would keep the face it was first drawn in.
    for (const auto& [control, design] : designPlaces_) {
        control->setGeometry(scale(design));
        control->setFont(windowFont);
    }
    // The menus open in windows of their own, which take no font from the window.
    for (QWidget* menu : {static_cast<QWidget*>(ui->File1), static_cast<QWidget*>(ui->Help1)})
        menu->setFont(windowFont);
    for (QWidget* label : {ui->Label5, ui->Label6, ui->Label7, ui->Label8, ui->Label3})
        label->setFont(qx::qt::tahomaFont(scale.fontPixels(16)));
    for (QWidget* view : std::initializer_list<QWidget*>{ui->DirectoryListBox1, ui->FileListBox1,
                                                         ui->FileListBox2, ui->ListBox1, ui->Memo3})
        view->setFont(qx::qt::tahomaFont(scale.fontPixels(13)));
    for (qx::qt::FileListBox* files : {ui->FileListBox1, ui->FileListBox2})
        files->setItemHeight(scale(kQueueItemHeight));
    for (qx::qt::DirectoryListBox* tree : {ui->DirectoryListBox1, ui->DirectoryListBox2})
        tree->setItemHeight(scale(kQueueItemHeight));
    for (int row = 0; row < ui->ListBox1->count(); ++row)
        ui->ListBox1->item(row)->setSizeHint(QSize(0, scale(kQueueItemHeight)));
    // The labels were laid out for Tahoma; a stand-in face may need a few
    // more pixels, which the label then takes, as an auto-sized label does.
    for (QLabel* label : ui->centralwidget->findChildren<QLabel*>()) {
        const QSize needed = label->sizeHint();
        if (!label->text().isEmpty())
            label->resize(std::max(label->width(), needed.width()),
                          std::max(label->height(), needed.height()));
    }
}

void TForm1::nameControls() {
    qx::qt::nameComboBoxesByTheirAccessibleName();
    const auto text = [](std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    // The tooltip is also what a screen reader reads as the description.
    for (const qx::form::ToolTip& tip : qx::form::kMainWindowToolTips)
        if (auto* control = findChild<QWidget*>(text(tip.control))) {
            control->setToolTip(text(tip.text));
            control->setAccessibleDescription(text(tip.text));
        }
    for (const qx::form::AccessibleName& named : qx::form::kMainWindowAccessibleNames) {
        auto* control = findChild<QWidget*>(text(named.control));
        if (!control)
            continue;
        control->setAccessibleName(text(named.name));
        if (auto* label = named.label.empty() ? nullptr : findChild<QLabel*>(text(named.label)))
            label->setBuddy(control);
    }
}

void TForm1::linkViews() {
    using qx::qt::DirectoryListBox;
    using qx::qt::DriveComboBox;
    using qx::qt::FileListBox;
    connect(ui->DriveComboBox1, &DriveComboBox::driveChosen, ui->DirectoryListBox1,
            &DirectoryListBox::setDirectory);
    // Each tree lists its file view by the directory's real name.
    for (auto [tree, files] : {std::pair{ui->DirectoryListBox1, ui->FileListBox1},
                               std::pair{ui->DirectoryListBox2, ui->FileListBox2}}) {
        connect(tree, &DirectoryListBox::directoryChanged, files,
                [tree, files] { files->setDirectoryPath(tree->directoryPath()); });
        connect(tree, &DirectoryListBox::folderGone, files, &FileListBox::showFolderGone);
    }
    connect(ui->DirectoryListBox2, &DirectoryListBox::directoryChanged, this,
            &TForm1::DirectoryListBox2Change);
    for (FileListBox* view : {ui->FileListBox1, ui->FileListBox2})
        connect(view, &FileListBox::listed, this,
                [this, view] { makeWorkingDirectory(view->directoryPath()); });

    // Every view starts at the working directory, named by its bytes.
    const std::filesystem::path start = qx::form::startDirectory();
    // The drive of the nearest folder that text can name.
    std::filesystem::path volume = start;
    while (volume.has_relative_path() &&
           toBytes(fromBytes(qx::form::bytesOf(volume))) != qx::form::bytesOf(volume))
        volume = volume.parent_path();
    const QString shownStart = fromBytes(qx::form::bytesOf(volume));
    ui->DriveComboBox1->showVolumeOf(shownStart);
    ui->DriveComboBox2->showVolumeOf(shownStart);
    ui->DirectoryListBox1->setDirectoryPath(start);
    ui->DirectoryListBox2->setDirectoryPath(start);
}

void TForm1::setUpKeys() {
    using qx::form::ControlKind;
    keyKinds_ = {
        {ui->Button1, ControlKind::Button},
        {ui->Button2, ControlKind::Button},
        {ui->Button3, ControlKind::Button},
        {ui->Button4, ControlKind::Button},
        {ui->Button5, ControlKind::Button},
        {ui->Button6, ControlKind::Button},
        {ui->DriveComboBox1, ControlKind::DriveSelector},
        {ui->DriveComboBox2, ControlKind::DriveSelector},
        {ui->DirectoryListBox1, ControlKind::DirectoryTree},
        {ui->DirectoryListBox2, ControlKind::DirectoryTree},
        {ui->FileListBox1, ControlKind::SourceFiles},
        {ui->FileListBox2, ControlKind::DestinationFiles},
        {ui->ListBox1, ControlKind::Queue},
        {ui->Memo3, ControlKind::Log},
    };
    // Each control's keys pass the window first (eventFilter); a focused
    // button shows itself as the default, elsewhere "Convert" does.
    for (const auto& [control, kind] : keyKinds_)
        control->installEventFilter(this);
    showAsDefault(ui->Button2);
    // A double click on a source file adds it, as "Add" does.
    connect(ui->FileListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ui->FileListBox1->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        Button1Click();
    });
}

std::optional<qx::form::ControlKind> TForm1::keyKindOf(const QObject* control) const {
    for (const auto& [each, kind] : keyKinds_)
        if (each == control)
            return kind;
    return std::nullopt;
}

bool TForm1::takeKey(QWidget& control, qx::form::ControlKind kind, const QKeyEvent& event) {
    using qx::form::KeyAction;
    const auto key = tableKeyOf(event);
    if (!key)
        return false;
    const qx::form::Press press = keyRepeats_.pressed(event.key(), event.isAutoRepeat(), event.timestamp());
    const KeyAction action = qx::form::keyAction(kind, *key, runGoing(), press);
    switch (action) {
        case KeyAction::LeaveToControl:
            return false;
        case KeyAction::Nothing:
            return true;
        case KeyAction::PressFocusedButton:
            static_cast<QPushButton&>(control).click();
            return true;
        case KeyAction::PressConvert:
            if (ui->Button2->isEnabled())
                ui->Button2->click();
            return true;
        case KeyAction::AddSelectedSourceFile:
            Button1Click();
            return true;
        case KeyAction::OpenDirectory:
            static_cast<qx::qt::DirectoryListBox&>(control).openCurrent();
            return true;
        case KeyAction::RemoveSelectedRows:
            Button4Click();
            return true;
        case KeyAction::SelectAll:
            if (&control == ui->Memo3)
                ui->Memo3->selectAll();
            else
                static_cast<QAbstractItemView&>(control).selectAll();
            return true;
        case KeyAction::FocusNext:
        case KeyAction::FocusPrevious:
            focusNextPrevChild(action == KeyAction::FocusNext);
            return true;
        case KeyAction::OpenMenuBar:
            menuBar()->setActiveAction(ui->File1->menuAction());
            return true;
        case KeyAction::CloseWindow:
            close();
            return true;
    }
    return false;
}

void TForm1::showAsDefault(QPushButton* button) {
    for (QPushButton* each : {ui->Button1, ui->Button2, ui->Button3, ui->Button4, ui->Button5, ui->Button6})
        each->setDefault(each == button);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ListBox1->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
                takesDrop(*static_cast<QDropEvent*>(event));
                return true;
            case QEvent::Drop:
                if (auto* drop = static_cast<QDropEvent*>(event); takesDrop(*drop))
                    queueDropped(drop->mimeData()->urls());
                return true;
            default:
                break;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (const auto kind = keyKindOf(watched))
            return takeKey(*static_cast<QWidget*>(watched), *kind, *static_cast<QKeyEvent*>(event));
    } else if (event->type() == QEvent::KeyRelease) {
        const auto& released = *static_cast<QKeyEvent*>(event);
        if (keyKindOf(watched))
            keyRepeats_.released(released.key(), released.timestamp());
    } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            showAsDefault(button);
        else if (event->type() == QEvent::FocusOut)
            showAsDefault(ui->Button2);
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TForm1::GetFileVersionText(const QString& fileName) const {
    return qx::qt::readFileVersionText(fileName);
}

void TForm1::FormCreate() {
    form_.create(toBytes(GetFileVersionText(QString::fromLatin1(qx::form::kExecutableFileName))),
                 qx::form::bytesOf(ui->DirectoryListBox2->directoryPath()));
}

void TForm1::FormActivate() { form_.activate(); }

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShown_)
        return;
    firstShown_ = true;
    qx::qt::fitOnScreen(*this, *ui->centralwidget, qx::form::kMainWindowDesign,
                        [this](const qx::qt::LayoutScale& scale) { layOutAt(scale); });
    FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event) {
    endRunNow();
    QMainWindow::closeEvent(event);
}

void TForm1::makeWorkingDirectory(const std::filesystem::path& directory) {
    // The temporary file of a run is made in the working directory.
    qx::form::enterWorkingDirectory(directory);
}

void TForm1::Button1Click() {
    const QList<QByteArray> selected = ui->FileListBox1->selectedFileNameBytes();
    std::optional<std::string> name;
    if (!selected.isEmpty())
        name = selected.first().toStdString();
    form_.add(qx::form::bytesOf(ui->FileListBox1->directoryPath()), name);
}

void TForm1::Button3Click() {
    std::vector<std::string> names;
    for (const QByteArray& name : ui->FileListBox1->fileNameBytes())
        names.push_back(name.toStdString());
    form_.addAll(qx::form::bytesOf(ui->FileListBox1->directoryPath()), names);
}

void TForm1::enqueue(const QStringList& paths) {
    std::vector<std::string> entries;
    for (const QString& path : paths)
        entries.push_back(toBytes(path));
    form_.enqueue(entries);
}

bool TForm1::takesDrop(QDropEvent& event) {
    // The queue is the run's while it goes. A drop only reads names, so it
    // is a copy whatever keys are held: a move would let the source delete
    // the files.
    if (!form_.takesDrops() || !event.mimeData()->hasUrls() || !(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void TForm1::queueDropped(const QList<QUrl>& urls) {
    std::vector<qx::form::DroppedItem> items;
    for (const QUrl& url : urls)
        items.push_back({qx::qt::localPathOf(url), toBytes(url.toDisplayString(QUrl::PreferLocalFile))});
    form_.drop(items);
}

void TForm1::Button4Click() {
    std::vector<std::size_t> rows;
    for (int row = 0; row < ui->ListBox1->count(); ++row)
        if (ui->ListBox1->item(row)->isSelected())
            rows.push_back(static_cast<std::size_t>(row));
    form_.remove(std::move(rows));
}

void TForm1::Button6Click() { form_.removeAll(); }

void TForm1::Button5Click() { form_.cancel(); }

void TForm1::DirectoryListBox2Change() {
    form_.setDestination(qx::form::bytesOf(ui->DirectoryListBox2->directoryPath()));
}

void TForm1::Exit1Click() { close(); }

void TForm1::About2Click() {
    delete AboutBox;  // the window of the previous opening
    AboutBox = new TAboutBox(nullptr);
    AboutBox->exec();
    FormActivate();
}

void TForm1::Button2Click() { form_.convert(); }

void TForm1::setRunControlsEnabled(bool enabled) {
    if (!enabled) {
        // The focus waits on "Cancel operation", so that keys typed during
        // the run reach neither the disabled controls nor the log.
        focusBeforeRun_ = focusWidget();
        ui->Button5->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->Button1, ui->Button2, ui->Button3, ui->Button4, ui->Button6,
                                         ui->DriveComboBox1, ui->DirectoryListBox1, ui->FileListBox1})
        control->setEnabled(enabled);
    if (enabled) {
        QWidget* back =
            focusBeforeRun_ && focusBeforeRun_->isEnabled() ? focusBeforeRun_.data() : ui->Button2;
        back->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::showError(const qx::form::RunErrorReport& report) { presentError_(this, report); }

void TForm1::runEnded() { emit runFinished(); }

void TForm1::endRunNow() { form_.endRunNow(); }

void TForm1::relistDestination() {
    ui->FileListBox2->relist();
    ui->DirectoryListBox2->relist();
}

void TForm1::setCaption(const std::string& text) { setWindowTitle(fromBytes(text)); }

void TForm1::setStatus(const std::string& text) {
    ui->Label3->setText(shownText(text));
    ui->Label3->adjustSize();
}

void TForm1::setCounter(const std::string& text) {
    ui->Label4->setText(fromBytes(text));
    ui->Label4->adjustSize();
}

void TForm1::showRunProgress(std::int64_t maximum, std::int64_t position) {
    // A Qt bar with an empty range turns into a busy indicator; the classic
    // bar just stands empty.
    const auto clampToInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX));
    };
    const int shownMaximum = clampToInt(maximum);
    ui->ProgressBar2->setRange(0, std::max(shownMaximum, 1));
    qx::qt::setBarLater(*ui->ProgressBar2,
                        shownMaximum > 0 ? std::min(clampToInt(position), shownMaximum) : 0);
}

void TForm1::showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    const qx::form::GaugeReading reading = qx::form::readGauge(minimum, maximum, position);
    ui->Gauge1->showReading(reading);
}

void TForm1::queueAppended(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        auto* item = new QListWidgetItem(shownText(path));
        item->setSizeHint(QSize(0, scale_(kQueueItemHeight)));
        ui->ListBox1->addItem(item);
    }
}

void TForm1::queueRemoved(const std::vector<std::size_t>& rows) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete ui->ListBox1->takeItem(static_cast<int>(*row));
}

void TForm1::queueCleared() { ui->ListBox1->clear(); }

void TForm1::clearLog() {
    ui->Memo3->clear();
    logAppender_->restart();
    logFollower_->restart();
}

void TForm1::appendLog(const qx::form::LogLines& lines) {
    if (lines.empty())
        return;
    logAppender_->append(lines);
    logFollower_->linesAppended();
}
