#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/form/form_state.h"
#include "ui/form/form_view.h"
#include "ui/form/key_rules.h"
#include "ui/form/main_form.h"
#include "wastebasket/system_wastebasket.h"

#include "ui/qt/error_box.h"
#include "ui/qt/window_fitting.h"

class QDropEvent;
class QPushButton;
class QTimer;
class QUrl;
namespace qx::qt {
class LogAppender;
class LogFollower;
}  // namespace qx::qt
namespace Ui {
class TForm1;
}

// The main window: source and destination views, the conversion queue, the
// log and the progress displays. What it decides is its form logic's (a
// MainForm); each handler forwards there, and the window draws what the
// logic shows on it. A run executes on a worker thread and shows itself
// here; while it goes, the controls that feed it are disabled and the focus
// waits on "Cancel operation".
class TForm1 : public QMainWindow, private qx::form::FormView {
    Q_OBJECT
public:
    // Shows the error that ended a run.
    using ErrorPresenter = std::function<void(QWidget* parent, const qx::form::RunErrorReport& report)>;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QString GetFileVersionText(const QString& fileName) const;

    bool runGoing() const { return form_.runGoing(); }
    bool runWaitingForWindow() const { return form_.runWaitingForWindow(); }

    // Seams for tests: where runs read and write, how they are tuned, who
    // shows the error box, and paths queued as they are.
    void setRunFileSystem(qx::conversion::FileSystem* fileSystem) { form_.setRunFileSystem(*fileSystem); }
    void setPassTuning(const qx::conversion::PassTuning& tuning) { form_.setPassTuning(tuning); }
    void setErrorPresenter(ErrorPresenter presenter) { presentError_ = std::move(presenter); }
    void enqueue(const QStringList& paths);

public slots:
    void FormCreate();
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void DirectoryListBox2Change();
    void Exit1Click();
    void About2Click();

signals:
    // A run has ended (finished, cancelled or stopped by an error) and the
    // window shows its last state.
    void runFinished();

private slots:
    // The run's worker has reports for the window.

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FormView: what the form logic shows, on the window's thread.
    void setCaption(const std::string& text) override;
    void clearLog() override;
    void appendLog(const qx::form::LogLines& lines) override;
    void setStatus(const std::string& text) override;
    void setCounter(const std::string& text) override;
    void showRunProgress(std::int64_t maximum, std::int64_t position) override;
    void showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) override;
    void relistDestination() override;
    void queueAppended(const std::vector<std::string>& paths) override;
    void queueRemoved(const std::vector<std::size_t>& rows) override;
    void queueCleared() override;
    void setRunControlsEnabled(bool enabled) override;
    void showError(const qx::form::RunErrorReport& report) override;
    void runEnded() override;

    // Places every control, its font and its rows at a scale of the design.
    void layOutAt(const qx::qt::LayoutScale& scale);
    // Tooltips, and what a screen reader calls each control and reads of it.
    void nameControls();
    void linkViews();
    void setUpKeys();
    // A key on one of the window's controls, as the form's key table says;
    // false when it is left to the control.
    bool takeKey(QWidget& control, qx::form::ControlKind kind, const QKeyEvent& event);
    std::optional<qx::form::ControlKind> keyKindOf(const QObject* control) const;
    void makeWorkingDirectory(const std::filesystem::path& directory);
    bool takesDrop(QDropEvent& event);
    void queueDropped(const QList<QUrl>& urls);
    void showAsDefault(QPushButton* button);
    void endRunNow();
    // The form's run asks for a turn, from the worker or from a turn.
    void wakeForRunReports();

    std::unique_ptr<Ui::TForm1> ui;
    bool firstShown_ = false;
    std::vector<std::pair<QWidget*, QRect>> designPlaces_;
    qx::qt::LayoutScale scale_{qx::form::kDesignDpi, qx::form::kDesignDpi};
    qx::qt::LogAppender* logAppender_ = nullptr;  // owned by the log
    qx::qt::LogFollower* logFollower_ = nullptr;  // owned by the log
    QTimer* runTurn_ = nullptr;                   // starts the run's next turn
    std::vector<std::pair<QWidget*, qx::form::ControlKind>> keyKinds_;
    qx::form::KeyRepeats keyRepeats_;

    ErrorPresenter presentError_;
    QPointer<QWidget> focusBeforeRun_;
    // The desktop's Trash; declared before the form, so that it outlives its runs.
    std::unique_ptr<qx::conversion::Wastebasket> trash_ = qx::wastebasket::systemWastebasket();
    qx::form::MainForm form_;
};

extern TForm1* Form1;
