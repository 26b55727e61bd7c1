// The program as its entry starts it, with one step added for tests that
// interrupt a real process in the middle of a run: once the loop runs, the
// folder given as the only argument is opened in Form2, handed over with
// "Select" and converted with "Konwertuj". Every box is a real one.

#include "gui-qt/Application.h"
#include "gui-qt/DirectoryListBox.h"
#include "gui-qt/StartUp.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"

#include <QPushButton>
#include <QTimer>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::string folder = argv[1];
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    application.EndOnInterruption();
    StartUp(application);
    QTimer::singleShot(0, &application, [folder] {
        Form2->ShowWindow();
        Form2->DirectoryListBox1->SetDirectory(folder);
        Form2->Button1->click();
        Form1->Button1->click();
    });
    return application.Run();
}
