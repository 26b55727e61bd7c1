// Shows the folder selection window as "Wybierz" shows it, started in the
// current folder, and saves a picture of its client area:
//   razidediz_form2_screenshot <picture.png> [settle milliseconds]
#include "app/Application.h"
#include "app/Unit2.h"

#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture.png> [settle milliseconds]\n", argv[0]);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const int settle = argc > 2 ? std::atoi(argv[2]) : 500;
    TApplication application(argc, argv);
    TForm2 window;
    window.ShowWindow();
    int result = 1;
    QTimer::singleShot(settle, &window, [&] {
        if (window.grab().save(picture)) {
            result = 0;
        } else {
            std::fprintf(stderr, "cannot save %s\n", argv[1]);
        }
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}
