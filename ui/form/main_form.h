#pragma once

#include "conversion/conversion_run.h"
#include "conversion/file_system.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/form_state.h"
#include "ui/form/form_view.h"
#include "ui/form/run_display.h"
#include "ui/form/window_run.h"

namespace qx::form {

// A file or folder dropped onto the queue, as the view found it: its local
// path (none when it is no local file) and its name as the user knows it.
struct DroppedItem {
    std::optional<std::filesystem::path> path;
    std::string shownName;
};

// What the main window decides, free of any window toolkit: the queue and the
// rules that build it, the displays each action resets, CancelFlag, DestDir
// and the window's runs. A view forwards each handler here and draws what it
// is told on its FormView. Paths and texts are bytes as the file system
// spells them. Everything runs on the window's thread.
class MainForm : private RunDisplay {
public:
    // Given by the view: makes the window's thread call serveRunReports()
    // soon, from its event loop (a posted event or message). Called from any
    // thread.
    using WakeWindow = WindowRun::WakeWindow;

    MainForm(FormView& view, WakeWindow wake, TurnPacing pacing = {});
    ~MainForm() override;  // abandons a run still going
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // The window is made: its caption from the version text, the destination
    // tree's directory, and empty status and counter.
    void create(const std::string& versionText, const std::string& destinationDirectory);
    // The window became the program's active window: the log is emptied.
    void activate();

    // The queue is the run's while one goes: "Add", "Add All", a drop,
    // "Remove" and "Remove All" then change nothing, whichever way they
    // came (a click, a key, a double click).
    bool queueTakesChanges() const { return !runGoing(); }

    // "Add": the selected file of the source view, if any.
    void add(const std::string& directory, const std::optional<std::string>& selectedName);
    // "Add All": every file the source view lists, in its order.
    void addAll(const std::string& directory, const std::vector<std::string>& names);
    // Maps join the queue as "Add" adds them, folders as "Add All" adds the
    // folder's maps, in the order dropped; anything else gets a line in the
    // log. During a run the queue takes no drop.
    bool takesDrops() const { return queueTakesChanges(); }
    void drop(const std::vector<DroppedItem>& items);
    // "Remove": the entries at these rows (any order).
    void remove(std::vector<std::size_t> rows);
    // "Remove All".
    void removeAll();
    // Appends paths as they are.
    void enqueue(const std::vector<std::string>& paths);
    const std::vector<std::string>& queue() const { return queue_; }

    // The destination tree now shows this directory.
    void setDestination(const std::string& directory);

    // "Convert": a run over the queue on a worker thread, its temporary file
    // in the working directory; ignored while one goes.
    void convert();
    // "Cancel operation".
    void cancel() { run_.cancel(); }
    bool runGoing() const { return run_.going(); }
    // The run's worker waits for the window to take its reports.
    bool runWaitingForWindow() const { return run_.workerWaiting(); }
    // Window thread, when woken: shows the next slice of the run's reports.
    // False when the turn was put off and nothing was shown.
    bool serveRunReports() { return run_.serveReports(); }
    // For closing: cancels a run, waits for its worker and shows its end.
    void endRunNow();

    // Seams: where runs read and write, and how they are tuned.
    void setRunFileSystem(conversion::FileSystem& fileSystem) { fileSystem_ = &fileSystem; }
    void setPassTuning(const conversion::PassTuning& tuning) { tuning_ = tuning; }
    // Where a QX2 map that a converted map replaces goes (the desktop's
    // Trash); none, or one that refuses it: it stays beside the new map as
    // NAME.~N~.
    void setWastebasket(conversion::Wastebasket* wastebasket) { wastebasket_ = wastebasket; }

private:
    // RunDisplay: the run's reports, passed on to the view.
    void clearLog() override;
    void appendLog(const LogLines& lines) override;
    void setStatus(const std::string& text) override;
    void setCounter(const std::string& text) override;
    void showRunProgress(std::int64_t maximum, std::int64_t position) override;
    void showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) override;
    void relistDestination() override;
    void runEnded(std::exception_ptr error) override;

    // The gauge and the bar back to 0 (their ranges stay), the status empty.
    void resetDisplays();

    FormView& view_;
    std::vector<std::string> queue_;
    conversion::FileSystem* fileSystem_;
    conversion::PassTuning tuning_;
    conversion::Wastebasket* wastebasket_ = nullptr;
    WindowRun run_;

    std::int64_t runMaximum_ = 0;
    std::int64_t runPosition_ = 0;
    std::int64_t gaugeMinimum_ = 0;
    std::int64_t gaugeMaximum_ = 0;
    std::int64_t gaugePosition_ = 0;
};

}  // namespace qx::form
