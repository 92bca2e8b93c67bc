// The Qt window program's start-up: the application and its title, the main
// window, the event loop until the main window closes.
#include "ui/qt/qt_main.h"

#include <QApplication>
#include <QIcon>

#include "base/standard_descriptors.h"
#include "ui/form/application_title.h"
#include "ui/qt/About.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/close_on_signal.h"
#include "ui/qt/no_display.h"
#include "ui/qt/termination_signals.h"

namespace qx::qt {

int runWindowProgram(int argc, char* argv[]) {
    // Before anything is opened: a closed standard output must not become a map.
    qx::base::reserveStandardDescriptors();
    qx::qt::exitUnlessADisplayCanBeOpened();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qx::form::kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/program_icon.xpm")));
#ifdef QX_DESKTOP_FILE_NAME
    QGuiApplication::setDesktopFileName(QStringLiteral(QX_DESKTOP_FILE_NAME));
#endif

    Form1 = new TForm1;
    qx::qt::TerminationSignals terminationSignals;
    qx::qt::closeOnTerminationSignal(terminationSignals, *Form1, QApplication::exit);
    Form1->show();
    const int exitCode = QApplication::exec();

    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}

}  // namespace qx::qt
