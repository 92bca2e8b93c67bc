// The Windows window program's start-up: the main window on Windows' own
// controls and its messages until it closes.
#include "ui/win32/win32_main.h"

#include <windows.h>

#include "ui/win32/About.h"
#include "ui/win32/Unit1.h"

namespace qx::win32 {

int runWindowProgram(HINSTANCE instance) {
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

}  // namespace qx::win32
