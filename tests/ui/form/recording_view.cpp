/*
 * Keeps each FormView call in public fields and appends the ones a test needs in order to events.
 * It also stands in for the window's event loop: the waker sets a pending flag under the mutex and
 * notifies, and serveUntilEnded waits on that flag, clears it, and has the form serve its reports,
 * until runEnded has been counted.
 */
#include "tests/ui/form/recording_view.h"

#include <chrono>

namespace qx::testing {

void RecordingView::appendLog(const qx::form::LogLines& lines) {
    log.insert(log.end(), lines.begin(), lines.end());
}

void RecordingView::showRunProgress(std::int64_t maximum, std::int64_t position) {
    runProgress = {0, maximum, position};
}

void RecordingView::showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) {
    gauge = {minimum, maximum, position};
}

void RecordingView::queueAppended(const std::vector<std::string>& paths) {
    queue.insert(queue.end(), paths.begin(), paths.end());
    events.push_back("queue");
}

// Erasing from the back keeps earlier rows where they are while later ones go.
void RecordingView::queueRemoved(const std::vector<std::size_t>& rows) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(*row));
    events.push_back("queue");
}

void RecordingView::queueCleared() {
    queue.clear();
    events.push_back("queue");
}

void RecordingView::setRunControlsEnabled(bool enabled) {
    controlsEnabled = enabled;
    events.push_back(enabled ? "controls on" : "controls off");
}

void RecordingView::showError(const qx::form::RunErrorReport& report) {
    errors.push_back(report);
    events.push_back("error");
}

void RecordingView::runEnded() {
    ++ends;
    events.push_back("ended");
}

qx::form::MainForm::WakeWindow RecordingView::waker() {
    // The lambda holds this, so the view must outlive every call to it; the flag keeps a wake that
    // comes before the wait.
    return [this] {
        {
            std::lock_guard lock(mutex_);
            wakePending_ = true;
        }
        woken_.notify_one();
    };
}

bool RecordingView::serveUntilEnded(qx::form::MainForm& form) {
    const int endsBefore = ends;
    // One deadline for the whole loop, not one per wake.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ends == endsBefore && form.runGoing()) {
        {
            std::unique_lock lock(mutex_);
            if (!woken_.wait_until(lock, deadline, [this] { return wakePending_; }))
                return false;
            // Cleared before serving, so a wake that comes during serveRunReports brings another
            // turn.
            wakePending_ = false;
        }
        form.serveRunReports();
    }
    return ends > endsBefore;
}

}  // namespace qx::testing
