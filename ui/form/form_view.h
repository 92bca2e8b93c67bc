#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/form/run_display.h"
#include "ui/form/run_error_report.h"

namespace qx::form {

// What the main window's form logic has a window toolkit draw. Called on the
// window's thread only.
class FormView : public RunDrawing {
public:
    virtual void setCaption(const std::string& text) = 0;

    // The queue as the list shows it: paths as the file system spells them.
    virtual void queueAppended(const std::vector<std::string>& paths) = 0;
    // The entries at these rows are gone (ascending, each once).
    virtual void queueRemoved(const std::vector<std::size_t>& rows) = 0;
    virtual void queueCleared() = 0;

    // The controls that feed a run: disabled while one goes.
    virtual void setRunControlsEnabled(bool enabled) = 0;
    // An error ended the run: the error box, with a stop icon.
    virtual void showError(const RunErrorReport& report) = 0;
    // A run has ended and the window shows its last state.
    virtual void runEnded() = 0;
};

}  // namespace qx::form
