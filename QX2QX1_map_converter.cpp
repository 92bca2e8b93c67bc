// The program's start-up: the application and its title, the main window,
// the event loop until the main window closes.
#include <QApplication>
#include <QIcon>

#include "About.h"
#include "Unit1.h"
#include "application_title.h"
#include "close_on_signal.h"
#include "standard_descriptors.h"
#include "termination_signals.h"

int main(int argc, char* argv[]) {
    // Before anything is opened: a closed standard output must not become a map.
    qx::reserveStandardDescriptors();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qx::ui::kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/program_icon.xpm")));
#ifdef QX_DESKTOP_FILE_NAME
    QGuiApplication::setDesktopFileName(QStringLiteral(QX_DESKTOP_FILE_NAME));
#endif

    Form1 = new TForm1;
    qx::ui::TerminationSignals terminationSignals;
    qx::ui::closeOnTerminationSignal(terminationSignals, *Form1, QApplication::exit);
    Form1->show();
    const int exitCode = QApplication::exec();

    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
