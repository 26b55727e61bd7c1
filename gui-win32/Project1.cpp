// The program entry: the application object, the two windows, the event loop.

#include "gui-win32/Application.h"
#include "gui-win32/StartUp.h"
#include "gui/ErrorDisplay.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    try {
        StartUp(instance);
        return TApplication::Instance().Run();
    } catch (...) {
        // A failure of start-up outside a creation handler: shown like any
        // other, then the program ends.
        gui::ShowCurrentFailure(TApplication::Instance());
    }
    return 0;
}
