#include "gui-qt/CentreOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace {

// Places the window's frame in the middle of its screen, returns where.
QRect CentreFrame(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect frame = window.frameGeometry();
    if (screen == nullptr) {
        return frame;
    }
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(), screen->geometry());
    // A top-level widget's position is that of its frame.
    window.move(centred.topLeft());
    return centred;
}

// Looks at the window's frame at each of its events until the frame's real
// size is known, centres the window by it, then goes. Geometry events alone
// do not tell: a window manager that keeps the client where it is and puts
// the frame around it moves and resizes nothing that the window sees.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, const QRect& placed)
        : QObject(&window), m_window(window), m_placed(placed) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) {
            return false;
        }
        // Only the showing that placed the window: later ones keep where the
        // window was.
        if (event->type() == QEvent::Hide) {
            Done();
            return false;
        }
        if (!m_window.isVisible()) {
            return false;
        }
        const QRect frame = m_window.frameGeometry();
        if (frame.size() != m_placed.size()) {
            // After the event: it may be a paint.
            QTimer::singleShot(0, &m_window, [window = &m_window] { CentreFrame(*window); });
            Done();
        } else if (frame.topLeft() != m_placed.topLeft()) {
            // Placed elsewhere (by the user or the program) meanwhile.
            Done();
        }
        return false;
    }

private:
    void Done() {
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    QRect m_placed;
};

} // namespace

void CentreOnScreen(QWidget& window) {
    // Where the window system knows the frame before the window is shown
    // (Windows, Qt's offscreen platform), it is known once the window exists.
    // Asking for its handle creates it.
    static_cast<void>(window.winId());
    new FrameWatch(window, CentreFrame(window));
}
