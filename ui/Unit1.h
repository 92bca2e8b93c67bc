#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <conversion_run.h>
#include <run_display.h>
#include <window_run.h>

#include "error_box.h"

class QDropEvent;
class QListWidgetItem;
class QPushButton;
class QUrl;
namespace qx::ui { class LogFollower; }
namespace Ui { class TForm1; }

// Set by "Cancel operation", cleared by the window's creation and by the start
// of every run; read by the run on its worker thread.
extern std::atomic<std::uint8_t> CancelFlag;
// The destination tree's directory followed by one separator (window thread).
extern QString DestDir;

// The main window: source and destination views, the conversion queue, the
// log and the progress displays. Maps and folders dropped onto the queue are
// added as "Add" and "Add All" add them. A run executes on a worker thread (a
// WindowRun) and shows itself here; while it goes, the controls that feed it
// are disabled and the focus waits on "Cancel operation".
class TForm1 : public QMainWindow, private qx::ui::RunDisplay {
    Q_OBJECT
public:
    // Shows the error that ended a run.
    using ErrorPresenter = std::function<void(QWidget* parent, const qx::ui::RunErrorReport& report)>;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QString GetFileVersionText(const QString& fileName) const;

    bool runGoing() const { return run_->going(); }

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

private slots:
    // The run's worker has reports for the window.
    void serveRunReports() { run_->serveReports(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // RunDisplay: the run's reports, on the window's thread.
    void clearLog() override;
    void appendLog(const std::vector<std::string>& lines) override;
    void setStatus(const std::string& text) override;
    void setCounter(const std::string& text) override;
    void showRunProgress(std::int64_t maximum, std::int64_t position) override;
    void showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) override;
    void relistDestination() override;
    void runEnded(std::exception_ptr error) override;

    void applyFonts();
    void linkViews();
    void setUpKeys();
    void setDestDir(const QString& destDir);
    void makeWorkingDirectory(const QString& directory);
    void appendToQueue(const QByteArray& path);
    void queueFile(QByteArray directory, const QByteArray& name);
    void queueFiles(const QByteArray& directory, const QList<QByteArray>& names);
    bool takesDrop(QDropEvent& event);
    void queueDropped(const QList<QUrl>& urls);
    void showAsDefault(QPushButton* button);
    void setRunControlsEnabled(bool enabled);
    void resetDisplays();
    void setStatusText(const QString& text);
    void setCounterText(const QString& text);
    void updateGauge();
    void updateRunProgress();
    void endRunNow();

    std::unique_ptr<Ui::TForm1> ui;
    bool firstShown_ = false;
    bool logHasLines_ = true;  // the design text "Memo3" is a line
    qx::ui::LogFollower* logFollower_ = nullptr;  // owned by the log

    qx::FileSystem* fileSystem_;
    qx::PassTuning tuning_;
    ErrorPresenter presentError_;
    std::unique_ptr<qx::ui::WindowRun> run_;
    QPointer<QWidget> focusBeforeRun_;

    std::int64_t runMaximum_ = 0;
    std::int64_t runPosition_ = 0;
    std::int64_t gaugeMinimum_ = 0;
    std::int64_t gaugeMaximum_ = 0;
    std::int64_t gaugePosition_ = 0;
};

extern TForm1* Form1;
