// The windows' run, measured from inside the program: the folder given is
// opened in Form2, handed over with "Select" and converted with "Konwertuj",
// as a user would, on whatever platform Qt is given (offscreen for
// bench/run.sh). A timer that asks to run every few milliseconds stands for
// the user's input: the longest wait between two of its turns is the longest
// that any event waited during the run. Prints the seconds from the click to
// the moment the real information box shows (which this program then
// closes), that longest wait in milliseconds, when it began and when the box
// showed (seconds since the epoch).
//
// Usage: razidediz-bench-window <folder>

#include "gui-qt/Application.h"
#include "gui-qt/DirectoryListBox.h"
#include "gui-qt/StartUp.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace {

constexpr int kTickMilliseconds = 2;

// Notes when a message box shows, and closes it as soon as it runs.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(std::function<void(QMessageBox&)> shown) : m_shown(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                m_shown(*box);
                QTimer::singleShot(0, box, [box] { box->accept(); });
            }
        }
        return false;
    }

private:
    std::function<void(QMessageBox&)> m_shown;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    StartUp(application);

    QElapsedTimer clock;
    qint64 lastTick = -1;
    qint64 longestWait = 0;
    double longestWaitStart = 0; // wall clock, seconds since the epoch
    double lastTickWall = 0;
    qint64 boxAt = -1;
    double boxAtWall = 0;
    bool failed = false;
    QTimer ticks;
    ticks.setInterval(kTickMilliseconds);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double wall = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1e3;
        if (lastTick >= 0 && now - lastTick > longestWait) {
            longestWait = now - lastTick;
            longestWaitStart = lastTickWall;
        }
        lastTick = now;
        lastTickWall = wall;
    });
    BoxWatch watch([&](QMessageBox& box) {
        if (boxAt >= 0) {
            return;
        }
        boxAt = clock.nsecsElapsed();
        boxAtWall = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1e3;
        failed = box.icon() != QMessageBox::Information;
        if (failed) {
            std::fprintf(stderr, "%s\n", box.text().toUtf8().constData());
        }
    });
    application.installEventFilter(&watch);
    QTimer::singleShot(0, &application, [&] {
        Form2->ShowWindow();
        Form2->DirectoryListBox1->SetDirectory(folder);
        Form2->Button1->click();
        ticks.start();
        clock.start();
        lastTick = clock.nsecsElapsed();
        lastTickWall = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1e3;
        Form1->Button1->click();
        ticks.stop();
        TApplication::Terminate();
    });
    application.Run();
    if (boxAt < 0 || failed) {
        std::fprintf(stderr, "%s: no information box\n", argv[0]);
        return 1;
    }
    // The wait counts from the tick that was due, not from the last one.
    const double wait = static_cast<double>(std::max<qint64>(
                            longestWait - qint64{kTickMilliseconds} * 1000000, 0)) /
                        1e6;
    // Then when the longest wait began and when the box showed, to find
    // them in a trace of the run.
    std::printf("%.3f %.1f %.3f %.3f\n", static_cast<double>(boxAt) / 1e9, wait,
                longestWaitStart, boxAtWall);
    return 0;
}
