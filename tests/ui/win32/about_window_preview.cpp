// Shows the About window until it is closed, for a look at it (the
// screenshot in docs/).
#include "ui/win32/About.h"

int main() {
    TAboutBox box;
    return static_cast<int>(box.ShowModal(nullptr));
}
