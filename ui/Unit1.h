#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <conversion_run.h>

#include "run_error_box.h"
#include "window_run_host.h"

class QThread;
class QTimer;
namespace Ui { class TForm1; }

// Set by "Cancel operation", cleared by the window's creation and by the start
// of every run; read by the run on its worker thread.
extern std::atomic<std::uint8_t> CancelFlag;
// The destination tree's directory followed by one separator (window thread).
extern QString DestDir;

// The main window: source and destination views, the conversion queue, the
// log and the progress displays. A run executes on a worker thread; while it
// goes, the controls that feed it are disabled.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Shows the error that ended a run.
    using ErrorPresenter = std::function<void(QWidget* parent, const qx::ui::RunErrorReport& report)>;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QString GetFileVersionText(const QString& fileName) const;

    bool runGoing() const { return runThread_ != nullptr; }

    // Seams for tests: where runs read and write, how they are tuned, and who
    // shows the error box.
    void setRunFileSystem(qx::FileSystem* fileSystem) { fileSystem_ = fileSystem; }
    void setPassTuning(const qx::PassTuning& tuning) { tuning_ = tuning; }
    void setErrorPresenter(ErrorPresenter presenter) { presentError_ = std::move(presenter); }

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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFonts();
    void linkViews();
    void setRunControlsEnabled(bool enabled);
    void resetDisplays();
    void setStatusText(const QString& text);
    void setCounterText(const QString& text);
    void appendLogLines(const QStringList& lines);
    void clearLog();
    void showGauge();
    void drainRunEvents();
    void relistDestination();
    void onRunThreadFinished(bool reportError);
    void showRunProgress();
    void waitForRunToEnd();

    std::unique_ptr<Ui::TForm1> ui;
    bool firstShown_ = false;
    bool logHasLines_ = true;  // the design text "Memo3" is a line

    qx::FileSystem* fileSystem_;
    qx::PassTuning tuning_;
    ErrorPresenter presentError_;

    QThread* runThread_ = nullptr;
    unsigned runGeneration_ = 0;
    std::unique_ptr<qx::ui::WindowRunHost> runHost_;
    std::exception_ptr runError_;
    QTimer* relistTimer_;
    bool relistPending_ = false;

    std::int64_t runMaximum_ = 0;
    std::int64_t runPosition_ = 0;
    std::int64_t gaugeMinimum_ = 0;
    std::int64_t gaugeMaximum_ = 0;
    std::int64_t gaugePosition_ = 0;
};

extern TForm1* Form1;
