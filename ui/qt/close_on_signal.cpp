/*
 * Ties the termination-signal source to the main window, so that each signal ends the program the
 * way "Exit" does. The connection uses the form as its context, so it lapses once the form is
 * gone.
 */
#include "ui/qt/close_on_signal.h"

#include "ui/qt/About.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/termination_signals.h"

namespace qx::qt {

void closeOnTerminationSignal(TerminationSignals& terminationSignals, TForm1& form,
                              std::function<void(int exitStatus)> endProgram) {
    QObject::connect(&terminationSignals, &TerminationSignals::arrived, &form,
                     [&form, endProgram = std::move(endProgram)](int signalNumber) {
                         if (AboutBox && AboutBox->isVisible())
                             AboutBox->reject();
                         form.close();
                         // Runs after the window has closed. A signal numbered 15, for example,
                         // gives the exit status 143.
                         endProgram(128 + signalNumber);
                     });
}

}  // namespace qx::qt
