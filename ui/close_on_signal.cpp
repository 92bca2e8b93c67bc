/*
 * On each termination signal, rejects a visible About box, closes the main window (whose close
 * event waits for any run), then ends the program with status 128 plus the signal number, e.g. 143
 * for signal 15.
 */
#include "close_on_signal.h"

#include "About.h"
#include "Unit1.h"
#include "termination_signals.h"

namespace qx::ui {

void closeOnTerminationSignal(TerminationSignals& terminationSignals, TForm1& form,
                              std::function<void(int exitStatus)> endProgram) {
    QObject::connect(&terminationSignals, &TerminationSignals::arrived, &form,
                     [&form, endProgram = std::move(endProgram)](int signalNumber) {
                         if (AboutBox && AboutBox->isVisible())
                             AboutBox->reject();
                         form.close();
                         endProgram(128 + signalNumber);
                     });
}

}  // namespace qx::ui
