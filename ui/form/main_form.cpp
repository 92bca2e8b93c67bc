#include "ui/form/main_form.h"

#include "conversion/path_names.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "ui/form/form_texts.h"
#include "ui/form/map_listing.h"
#include "ui/form/shown_name.h"
#include "ui/form/working_directory.h"

std::atomic<std::uint8_t> CancelFlag{0};
std::string DestDir;

namespace qx::form {

namespace fs = std::filesystem;

namespace {

// The maps of a directory, as "Add All" queues them: the separator goes in
// whatever the directory ends with, so that at a root the path holds two.
void appendAsAddAll(std::vector<std::string>& paths, const std::string& directory,
                    const std::vector<std::string>& names) {
    std::string prefix = directory;
    prefix += conversion::kPathSeparator;
    for (const std::string& name : names)
        paths.push_back(prefix + name);
}

}  // namespace

MainForm::MainForm(FormView& view, WakeWindow wake, TurnPacing pacing)
    : view_(view),
      fileSystem_(&conversion::systemFileSystem()),
      run_(static_cast<RunDisplay&>(*this), std::move(wake), CancelFlag, std::move(pacing)) {}

MainForm::~MainForm() = default;

void MainForm::create(const std::string& versionText, const std::string& destinationDirectory) {
    std::string caption = kCaptionPrefix;
    caption.append(versionText);
    view_.setCaption(caption);
    CancelFlag = 0;
    setDestination(destinationDirectory);
    view_.setStatus({});
    view_.setCounter({});
}

void MainForm::activate() { view_.clearLog(); }

void MainForm::enqueue(const std::vector<std::string>& paths) {
    if (paths.empty() || !queueTakesChanges())
        return;
    queue_.insert(queue_.end(), paths.begin(), paths.end());
    view_.queueAppended(paths);
}

// One file, as "Add" queues it: a separator between the directory and the
// name unless the directory already ends in one.
void MainForm::add(const std::string& directory, const std::optional<std::string>& selectedName) {
    if (!queueTakesChanges())
        return;
    if (selectedName)
        enqueue({conversion::joinPath(directory, *selectedName)});
    resetDisplays();
}

void MainForm::addAll(const std::string& directory, const std::vector<std::string>& names) {
    if (!queueTakesChanges())
        return;
    std::vector<std::string> paths;
    appendAsAddAll(paths, directory, names);
    enqueue(paths);
    resetDisplays();
}

void MainForm::drop(const std::vector<DroppedItem>& items) {
    if (!queueTakesChanges())
        return;
    std::vector<std::string> paths;
    LogLines notAdded;
    for (const DroppedItem& item : items) {
        if (item.path) {
            std::error_code error;
            const fs::directory_entry entry(*item.path, error);
            if (entry.is_directory(error)) {
                const std::vector<std::string> maps = listMaps(*item.path);
                if (maps.empty())
                    notAdded.push_back(noMapsInDroppedFolder(item.shownName));
                appendAsAddAll(paths, bytesOf(*item.path), maps);
                continue;
            }
            if (isMapFile(entry)) {
                paths.push_back(
                    conversion::joinPath(bytesOf(item.path->parent_path()), bytesOf(item.path->filename())));
                continue;
            }
        }
        notAdded.push_back(notAddedToQueue(item.shownName));
    }
    enqueue(paths);
    if (!notAdded.empty())
        view_.appendLog(notAdded);
    resetDisplays();
}

void MainForm::remove(std::vector<std::size_t> rows) {
    if (!queueTakesChanges())
        return;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(
        std::find_if(rows.begin(), rows.end(), [this](std::size_t row) { return row >= queue_.size(); }),
        rows.end());
    if (rows.empty())
        return;
    // One pass keeps the entries in order: each kept one moves down once.
    std::size_t kept = 0;
    auto gone = rows.begin();
    for (std::size_t row = 0; row < queue_.size(); ++row) {
        if (gone != rows.end() && *gone == row) {
            ++gone;
            continue;
        }
        if (kept != row)
            queue_[kept] = std::move(queue_[row]);
        ++kept;
    }
    queue_.resize(kept);
    view_.queueRemoved(rows);
}

void MainForm::removeAll() {
    if (!queueTakesChanges())
        return;
    queue_.clear();
    view_.queueCleared();
    view_.clearLog();
    resetDisplays();
    view_.setCounter({});
}

void MainForm::setDestination(const std::string& directory) {
    DestDir = directory;
    // A tree that shows no folder (the one the program started in is gone)
    // gives no destination: a run's maps then fail to be placed rather than
    // land in the root.
    if (!DestDir.empty())
        DestDir += conversion::kPathSeparator;
    run_.setDestDir(DestDir);
}

void MainForm::convert() {
    if (runGoing())
        return;
    // A destination deleted or moved away under the window is not made
    // anew, empty, where the user no longer looks; the run does not start.
    if (std::error_code error; !DestDir.empty() && !fs::is_directory(pathOfBytes(DestDir), error)) {
        const std::string folder = DestDir.substr(0, DestDir.size() - 1);  // without the separator
        view_.showError({destinationGone(shownName(folder)), {}});
        return;
    }
    conversion::RunOptions options;
    // The working directory as the run starts, named in full: the views move
    // the working directory while the run goes on, and each temporary file
    // must be moved from where it was made.
    options.tempDirectory = workingDirectory();
    // A source folder on a read-only medium is no obstacle.
    options.temporaryInDestinationWhenRefused = true;
    options.tuning = tuning_;
    // A conversion cannot be undone: whatever file a map replaces (a QX2 map
    // converted in place, the window's first state, or a QX1 map of the same
    // name) is kept, never deleted; only a conversion of the same map again
    // loses nothing.
    options.replacedFiles = {conversion::ReplacedFilePolicy::Keep::UnlessIdentical,
                             conversion::BackupControl::Numbered, "~", wastebasket_};
    view_.setRunControlsEnabled(false);
    run_.start(queue_, *fileSystem_, std::move(options), DestDir);
}

void MainForm::endRunNow() {
    if (!runGoing())
        return;
    // Cancelling makes the run drop its temporary file and stop at its next
    // checkpoint; the window then closes on a finished run.
    run_.abandon();
    view_.setRunControlsEnabled(true);
    view_.runEnded();
}

void MainForm::runEnded(std::exception_ptr error) {
    view_.setRunControlsEnabled(true);
    if (error)
        view_.showError(describeRunError(error));
    view_.runEnded();
}

void MainForm::resetDisplays() {
    gaugePosition_ = 0;
    view_.showGauge(gaugeMinimum_, gaugeMaximum_, gaugePosition_);
    runPosition_ = 0;
    view_.showRunProgress(runMaximum_, runPosition_);
    view_.setStatus({});
}

void MainForm::clearLog() { view_.clearLog(); }
void MainForm::appendLog(const LogLines& lines) { view_.appendLog(lines); }
void MainForm::setStatus(const std::string& text) { view_.setStatus(text); }
void MainForm::setCounter(const std::string& text) { view_.setCounter(text); }
void MainForm::relistDestination() { view_.relistDestination(); }

void MainForm::showRunProgress(std::int64_t maximum, std::int64_t position) {
    runMaximum_ = maximum;
    runPosition_ = position;
    view_.showRunProgress(maximum, position);
}

void MainForm::showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    gaugeMinimum_ = minimum;
    gaugeMaximum_ = maximum;
    gaugePosition_ = position;
    view_.showGauge(minimum, maximum, position);
}

}  // namespace qx::form
