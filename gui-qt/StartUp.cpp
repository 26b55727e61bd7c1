#include "gui-qt/StartUp.h"

#include "gui-qt/Application.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "gui/WindowTexts.h"

void StartUp(TApplication& application) {
    application.SetTitle(QString::fromUtf8(gui::kApplicationTitle));

    application.CreateForm(Form1);
    // A failure of the creation handler is shown; the window is still shown.
    TApplication::Guard([] { Form1->FormCreate(); });
    Form1->show();

    application.CreateForm(Form2);
    Form1->Logic().SetFolderWindow(&Form2->Logic());
    Form2->Logic().SetHandOver(&Form1->Logic());
}
