#include "gui-qt/StartUp.h"

#include "gui-qt/Application.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "gui/WindowTexts.h"

#include <QIcon>

namespace {
// How task bars and docks match the windows to the desktop menu entry: the
// entry's file name (Wayland's application id; the build installs the entry
// under this name), and the X window class, which the entry names as its
// StartupWMClass.
constexpr const char* kDesktopFileName = RAZIDEDIZ_APP_ID;
constexpr const char* kWindowClass = "razidediz";
// The icon that the package installs in the desktop's icon theme.
constexpr const char* kIconName = "razidediz";
} // namespace

void StartUp(TApplication& application) {
    application.SetTitle(QString::fromUtf8(gui::kApplicationTitle));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kWindowClass));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kIconName)));

    application.CreateForm(Form1);
    // A failure of the creation handler is shown; the window is still shown.
    TApplication::Guard([] { Form1->FormCreate(); });
    Form1->show();

    application.CreateForm(Form2);
    // One task-bar entry for the program: the folder selection window
    // belongs to the main window.
    Form2->SetOwnerWindow(*Form1);
    Form1->Logic().SetFolderWindow(&Form2->Logic());
    Form2->Logic().SetHandOver(&Form1->Logic());
}
