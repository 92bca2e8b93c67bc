#pragma once

#include <functional>

class TForm1;

namespace qx::qt {

class TerminationSignals;

// When a terminating signal arrives, the program ends as "Exit" ends it: the
// About window and the main window close (closing cancels a run, which
// removes its temporary file), then `endProgram` gets the exit status,
// 128 plus the signal's number.
void closeOnTerminationSignal(TerminationSignals& terminationSignals, TForm1& form,
                              std::function<void(int exitStatus)> endProgram);

}  // namespace qx::qt
