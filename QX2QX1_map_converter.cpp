// The program's start-up: the application and its title, the main window,
// the event loop until the main window closes.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "About.h"
#include "Unit1.h"
#include "application_title.h"
#include "standard_descriptors.h"
#include "termination_signals.h"

int main(int argc, char* argv[]) {
    // Before anything is opened: a closed standard output must not become a map.
    qx::reserveStandardDescriptors();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qx::ui::kApplicationTitle));

    Form1 = new TForm1;
    // A signal to end the program cancels the run, which removes its
    // temporary file, and closes the window as "Exit" does.
    qx::ui::TerminationSignals terminationSignals;
    int signalled = 0;
    QObject::connect(&terminationSignals, &qx::ui::TerminationSignals::arrived,
                     [&signalled](int signalNumber) {
                         if (signalled != 0)
                             return;
                         signalled = signalNumber;
                         if (AboutBox && AboutBox->isVisible())
                             AboutBox->reject();
                         Form1->close();
                         QApplication::exit(128 + signalNumber);
                     });
    Form1->show();
    const int exitCode = QApplication::exec();

    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
