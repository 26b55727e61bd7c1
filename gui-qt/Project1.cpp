// The program entry: the application object, the two windows, the event loop.

#include "gui-qt/Application.h"
#include "gui-qt/StartUp.h"
#include "gui/ProgramSurroundings.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
// The exit status when no display can be opened; razidediz(1) documents it.
constexpr int kNoDisplayStatus = 1;
constexpr const char* kNoDisplayMessage =
    "razidediz: no graphical display could be opened. The program shows windows and needs "
    "an X11 or Wayland session (DISPLAY or WAYLAND_DISPLAY).\n";

QtMessageHandler g_qtMessages = nullptr;

// While the application object is made, Qt's one fatal failure is that no
// platform plugin could open a display; Qt would abort. The program says so
// plainly instead and ends with its own status. Qt's warnings before it,
// which name the display tried, pass through.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    g_qtMessages(type, context, text);
}
} // namespace

int main(int argc, char** argv) {
    gui::SetProcessLimits();
    // The program takes no arguments: Qt sees the program name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    g_qtMessages = qInstallMessageHandler(&EndWithoutDisplay);
    TApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(g_qtMessages);
    try {
        application.EndOnInterruption();
        StartUp(application);
        return application.Run();
    } catch (...) {
        // A failure of start-up outside a creation handler: shown like any
        // other, then the program ends.
        TApplication::ShowCurrentException();
    }
    return 0;
}
