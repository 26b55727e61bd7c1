#include "gui-qt/StartUp.h"

#include "gui-qt/Application.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"

namespace {
// The task bar's text and every error box's caption; the main window's own
// caption differs ("Razidediz UNIX -> DOS").
constexpr const char* kApplicationTitle = "Razidediz UNIX->DOS";
} // namespace

void StartUp(TApplication& application) {
    application.SetTitle(QString::fromUtf8(kApplicationTitle));

    application.CreateForm(Form1);
    // A failure of the creation handler is shown; the window is still shown.
    TApplication::Guard([] { Form1->FormCreate(); });
    Form1->show();

    application.CreateForm(Form2);
    Form2->SetHandOverField(Form1->Edit1);
}
