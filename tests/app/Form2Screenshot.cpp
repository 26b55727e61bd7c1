// Shows the folder selection window as "Wybierz" shows it, started in the
// current folder, and saves a picture of its client area and, when a second
// name is given, one of the whole screen as the display shows it:
//   razidediz_form2_screenshot <window.png> [screen.png]
#include "app/Application.h"
#include "app/Unit2.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <window.png> [screen.png]\n", argv[0]);
        return 2;
    }
    const QString windowPicture = QString::fromLocal8Bit(argv[1]);
    const QString screenPicture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    TApplication application(argc, argv);
    TForm2 window;
    window.ShowWindow();
    int result = 0;
    // Long enough for the display to have drawn the window.
    constexpr int kSettleMilliseconds = 700;
    QTimer::singleShot(kSettleMilliseconds, &window, [&] {
        if (!window.grab().save(windowPicture)) {
            std::fprintf(stderr, "cannot save %s\n", argv[1]);
            result = 1;
        }
        if (!screenPicture.isEmpty()) {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (screen == nullptr || !screen->grabWindow(0).save(screenPicture)) {
                std::fprintf(stderr, "cannot save %s\n", argv[2]);
                result = 1;
            }
        }
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}
