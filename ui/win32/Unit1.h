#pragma once

#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/form_state.h"
#include "ui/form/form_view.h"
#include "ui/form/log_following.h"
#include "ui/form/main_form.h"
#include "ui/form/window_fit.h"

#include "ui/win32/control_accessibility.h"
#include "ui/win32/directory_views.h"
#include "ui/win32/window_fonts.h"
#include "wastebasket/system_wastebasket.h"

// The main window on Windows' own controls: source and destination views,
// the conversion queue, the log and the progress displays. What it decides
// is its form logic's (a MainForm); each handler forwards there, and the
// window draws what the logic shows on it. A run executes on a worker
// thread, which posts the window a message when it has reports; while it
// goes, the controls that feed it are disabled.
class TForm1 : private qx::form::FormView {
public:
    // Makes the window (not yet shown) and runs FormCreate.
    explicit TForm1(HINSTANCE instance);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return window_; }
    // Shows the window centred on the screen; its first showing empties the log.
    void Show();
    // Whether a message is a key that the window acts on itself (Enter, Tab,
    // Escape, Delete, Ctrl+A on its controls, as the form's key table says),
    // which the message loop then does not dispatch.
    bool takesKey(const MSG& message);
    // Shows a mouse message from the loop to the controls' tooltips.
    void relayToToolTips(const MSG& message) const;
    // When the window is gone the message loop ends (the program's window).
    void setQuitsOnDestroy(bool quits) { quitsOnDestroy_ = quits; }

    std::string GetFileVersionText(const std::string& fileName) const;
    bool runGoing() const { return form_.runGoing(); }
    const std::vector<std::string>& queue() const { return form_.queue(); }

    // Seams for tests: where runs read and write, and how they are tuned.
    void setRunFileSystem(qx::conversion::FileSystem& fileSystem) { form_.setRunFileSystem(fileSystem); }
    void setPassTuning(const qx::conversion::PassTuning& tuning) { form_.setPassTuning(tuning); }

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

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The queue's own messages: a drop from Explorer. Put in front of the
    // list box's procedure by hand rather than with SetWindowSubclass, whose
    // every message costs Wine a call to its server: "Add All" sends the
    // queue one for each map.
    static LRESULT CALLBACK queueProcedure(HWND queue, UINT message, WPARAM wParam, LPARAM lParam);
    void filesDropped(HDROP drop);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void makeControls();
    // Places and faces every control as designed, at the window's DPI.
    void layOut();
    void dpiChanged(UINT dpi, const RECT& suggested);
    // Lays the window out at the screen's DPI, or the largest that the work
    // area holds, and places it there.
    void fitToWorkArea(UINT screenDpi, const qx::form::PixelRect& workArea, std::optional<POINT> wanted);
    void command(int id, int notification);
    HWND control(int id) const { return GetDlgItem(window_, id); }

    // The focused push button shows as the default and takes Enter; with the
    // focus elsewhere "Convert" shows as the default again, as a dialog's
    // buttons do.
    static LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR form);
    void showAsDefault(int buttonId);
    // The focus goes back where it was when the window was left, or else to
    // the first control in tab order (at start-up).
    void rememberFocus();
    void restoreFocus();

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

    // A turn of the run's reports, when asked for: at once, or when the
    // turn before it is kRunTurnInterval old.
    void serveRunReports();

    // The timer's look at the folders the views show.
    void followFolders();
    void showSourceDirectory(const std::filesystem::path& directory);
    void showDestinationDirectory(const std::filesystem::path& directory);
    void sizeLabelToText(int id);
    // The log's view, as its vertical scroll bar gives it.
    qx::form::LogView logView() const;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    UINT dpi_ = 96;  // the DPI the window is laid out at
    qx::win32::WindowFonts fonts_;
    std::unique_ptr<qx::win32::DriveComboBox> drive1_, drive2_;
    std::unique_ptr<qx::win32::DirectoryListBox> directories1_, directories2_;
    std::unique_ptr<qx::win32::FileListBox> files1_, files2_;
    bool firstShown_ = false;
    bool logHasLines_ = true;  // the design text "Memo3" is a line
    qx::form::LogFollowing logFollowing_;
    HWND toolTips_ = nullptr;  // owned by the window
    std::unique_ptr<qx::win32::ControlAccessibility> accessibility_;
    WNDPROC queueListProcedure_ = nullptr;  // the list box's own
    bool quitsOnDestroy_ = false;
    HWND focusBeforeRun_ = nullptr;
    HWND focusToRestore_ = nullptr;
    // The Recycle Bin; outlives the form's runs.
    std::unique_ptr<qx::conversion::Wastebasket> recycleBin_ = qx::wastebasket::systemWastebasket();
    qx::form::MainForm form_;
};

extern TForm1* Form1;

// One message of the window thread's loop, as the program serves it: a key
// the main window (Form1) acts on itself goes no further; anything else is
// translated and dispatched.
void ServeMessage(MSG& message);

// The message the run's worker posts when it has reports for the window.
inline constexpr UINT kServeRunReports = WM_APP + 1;
