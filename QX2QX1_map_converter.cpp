// The program's start-up: the application and its title, the main window,
// the event loop until the main window closes.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "About.h"
#include "Unit1.h"
#include "application_title.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qx::ui::kApplicationTitle));

    Form1 = new TForm1;
    Form1->show();
    const int exitCode = QApplication::exec();

    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
    return exitCode;
}
