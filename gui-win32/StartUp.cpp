#include "gui-win32/StartUp.h"

#include "gui-win32/Application.h"
#include "gui-win32/Layout.h"
#include "gui-win32/Unit1.h"
#include "gui-win32/Unit2.h"

#include <commctrl.h>

namespace {
// The task bar's text and every error box's caption; the main window's own
// caption differs ("Razidediz UNIX -> DOS").
constexpr const wchar_t* kApplicationTitle = L"Razidediz UNIX->DOS";
} // namespace

void StartUp(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    TApplication& application = TApplication::Instance();
    application.SetTitle(kApplicationTitle);
    application.Initialize(instance);

    static TForm1 form1;
    Form1 = &form1;
    application.AddForm(form1.Handle());
    // A failure of the creation handler is shown; the window is still shown.
    TApplication::Guard([] { Form1->FormCreate(); });
    CentreOnScreen(form1.Handle());
    ShowWindow(form1.Handle(), SW_SHOW);

    static TForm2 form2;
    Form2 = &form2;
    application.AddForm(form2.Handle());
    TApplication::Guard([] { Form2->FormCreate(); });
    form2.SetHandOver([](const std::wstring& shortened, const std::wstring& full) {
        Form1->SetPath(shortened, full);
    });
}
