// The program entry: the application object, the two windows, the event loop.

#include "gui-qt/Application.h"
#include "gui-qt/StartUp.h"
#include "platform/ProcessLimits.h"

int main(int argc, char** argv) {
    platform::RaiseOpenFileLimit();
    // The program takes no arguments: Qt sees the program name alone.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    TApplication application(qtArgc, qtArgv);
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
