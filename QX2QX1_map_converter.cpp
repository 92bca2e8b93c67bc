// The program's start-up: the application and its title, the main window,
// the event loop until the main window closes. The Qt window, or on Windows
// without Qt the window on Windows' own controls.
#ifdef QX_WIN32_WINDOW

#include <windows.h>

#include "About.h"
#include "Unit1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The error box's title is the application's, kApplicationTitle.
    Form1 = new TForm1(instance);
    Form1->setQuitsOnDestroy(true);
    Form1->Show();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        ServeMessage(message);
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
    return static_cast<int>(message.wParam);
}

#else

#include <QApplication>
#include <QIcon>

#include "About.h"
#include "Unit1.h"
#include "application_title.h"
#include "close_on_signal.h"
#include "no_display.h"
#include "standard_descriptors.h"
#include "termination_signals.h"

int main(int argc, char* argv[]) {
    // Before anything is opened: a closed standard output must not become a map.
    qx::reserveStandardDescriptors();
    qx::ui::exitUnlessADisplayCanBeOpened();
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

#endif
