#include "ui/qt/no_display.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace qx::qt {
namespace {

constexpr const char* kExplanation =
    "QX2QX1_map_converter: there is no display to show the window on%s.\n"
    "To convert maps without a window, use the command line program: qx2qx1 -o DESTINATION MAP...\n"
    "  (qx2qx1 --help tells more).\n"
    "To show the window on a virtual display, start it under xvfb-run:\n"
    "  xvfb-run QX2QX1_map_converter\n";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

[[noreturn]] void explainAndExit(const char* why) {
    std::fprintf(stderr, kExplanation, why);
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitStatus);
}

QtMessageHandler qtHandler = nullptr;

// Qt's warnings on the way (which display it could not reach) go out as
// ever; its fatal "no Qt platform plugin could be initialized" and its abort
// give way to the explanation.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin")))
        explainAndExit(" (the display could not be opened)");
    if (qtHandler) {
        qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

void exitUnlessADisplayCanBeOpened() {
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        explainAndExit(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    qtHandler = qInstallMessageHandler(handleMessage);
}

}  // namespace qx::qt
