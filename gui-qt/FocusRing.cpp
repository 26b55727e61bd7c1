/*
 * Keeps a solid frame around whichever control of one window has the keyboard focus. Focus changes
 * in the application and the window's own show and activation events all lead to FollowFocus,
 * which passes the control to QFocusFrame. The base class places the frame, asking the private
 * style for its margin and mask, so painting is a plain fill.
 */
#include "gui-qt/FocusRing.h"

#include "gui-qt/Contrast.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {
constexpr int kRingWidth = 2;
constexpr int kGap = 1;

// Where the ring lies: its margin around the control and the band of the
// frame that shows (the gap next to the control lets the background through).
class RingStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) {
            // 2 + 1 = 3 pixels on each side: a 73 by 25 button gets a frame of 79 by 31.
            return kRingWidth + kGap;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_FocusFrame_Mask && option != nullptr) {
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
                const QRect outer = option->rect;
                // Cutting out the rectangle inset by 2 removes the gap and the control's own area,
                // which the fill in paintEvent would otherwise cover.
                mask->region = QRegion(outer) - QRegion(outer.adjusted(kRingWidth, kRingWidth,
                                                                       -kRingWidth, -kRingWidth));
                return 1;
            }
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

FocusRing::FocusRing(QWidget& window) : QFocusFrame(&window), m_window(window) {
    auto* style = new RingStyle;
    // setStyle does not take ownership, so the ring has to own the style.
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_window.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { FollowFocus(); });
    FollowFocus();
}

QColor FocusRing::Colour() const {
    const QPalette& colours = m_window.palette();
    return ReadableOn(colours.color(QPalette::Active, QPalette::Highlight),
                      colours.color(QPalette::Active, QPalette::Window), kFocusRingContrast);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
            FollowFocus();
        }
        return false;
    }
    return QFocusFrame::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Colour());
}

// A window keeps its focus control while another window is active; the ring
// stays on it.
void FocusRing::FollowFocus() {
    QWidget* focus = m_window.focusWidget();
    // A null control makes setWidget hide the ring.
    if (focus != nullptr && focus->window() != &m_window) {
        focus = nullptr;
    }
    // Show and activation often find the focus unchanged; the frame is then left alone.
    if (focus != widget()) {
        setWidget(focus);
    }
}
