#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ui/form/form_view.h"
#include "ui/form/main_form.h"

namespace qx::testing {

// A view that keeps what the form logic shows on it, and the order of the
// calls that a test wants to see in order.
class RecordingView final : public qx::form::FormView {
public:
    struct Bar {
        std::int64_t minimum = 0, maximum = 0, position = 0;
        bool operator==(const Bar&) const = default;
    };

    std::string caption;
    std::vector<std::string> log;
    std::string status = "(never set)";
    std::string counter = "(never set)";
    Bar runProgress, gauge;
    std::vector<std::string> queue;  // as the list would show it
    bool controlsEnabled = true;
    std::vector<qx::form::RunErrorReport> errors;
    int relists = 0;
    int ends = 0;
    // "controls off", "controls on", "error", "ended", "queue", in order.
    std::vector<std::string> events;

    void setCaption(const std::string& text) override { caption = text; }
    void clearLog() override { log.clear(); }
    void appendLog(const qx::form::LogLines& lines) override;
    void setStatus(const std::string& text) override { status = text; }
    void setCounter(const std::string& text) override { counter = text; }
    void showRunProgress(std::int64_t maximum, std::int64_t position) override;
    void showGauge(std::int64_t minimum, std::int64_t maximum, std::int64_t position) override;
    void relistDestination() override { ++relists; }
    void queueAppended(const std::vector<std::string>& paths) override;
    void queueRemoved(const std::vector<std::size_t>& rows) override;
    void queueCleared() override;
    void setRunControlsEnabled(bool enabled) override;
    void showError(const qx::form::RunErrorReport& report) override;
    void runEnded() override;

    // The form's wake, which any thread may call.
    qx::form::MainForm::WakeWindow waker();
    // Serves the form's reports, as the window's event loop would when
    // woken, until the run has ended; false if it does not end in time.
    bool serveUntilEnded(qx::form::MainForm& form);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;
};

}  // namespace qx::testing
