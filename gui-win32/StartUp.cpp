/*
 * Builds the program's two windows and links their logic. The common control classes and the
 * application object come first, because the window constructors use both.
 */
#include "gui-win32/StartUp.h"

#include "gui-win32/Application.h"
#include "gui-win32/Layout.h"
#include "gui-win32/Unit1.h"
#include "gui-win32/Unit2.h"
#include "gui/ErrorDisplay.h"
#include "gui/WindowTexts.h"

#include <commctrl.h>

void StartUp(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    TApplication& application = TApplication::Instance();
    application.SetTitle(gui::kApplicationTitle);
    application.Initialize(instance);

    // Static, so the window outlives this function and serves the event loop. Form1 must be set
    // before the guarded creation handler, which reaches the window through it.
    static TForm1 form1;
    Form1 = &form1;
    application.AddForm(form1.Handle());
    // A failure of the creation handler is shown; the window is still shown.
    gui::Guard(application, [] { Form1->Logic().FormCreate(); });
    CentreOnScreen(form1.Handle());
    ShowWindow(form1.Handle(), SW_SHOW);

    static TForm2 form2;
    Form2 = &form2;
    application.AddForm(form2.Handle());
    form2.Logic().Create();
    // Each logic gets the other's address only now, when both windows exist.
    form1.Logic().SetFolderWindow(&form2.Logic());
    form2.Logic().SetHandOver(&form1.Logic());
}
