#pragma once

#include <QFocusFrame>

class QEvent;
class QObject;
class QPaintEvent;

// A solid ring, two pixels wide, around the control that has a window's
// keyboard focus, one pixel of the window's background away from it. Its
// colour is the palette's highlight, blended towards white or black until it
// stands out 3.5:1 (3:1 with a margin) from the window's background, which is all that borders it;
// the style's own focus frame is drawn only after the first Tab and is too
// faint under some palettes. It shows from the window's first showing, on
// whichever control has the focus then (Enter presses a focused button), and
// follows the focus within the window. As a focus frame it is no part of the
// window's accessible tree.
class FocusRing : public QFocusFrame {
public:
    // The ring of `window`, which owns it.
    explicit FocusRing(QWidget& window);

    // The ring's colour under the window's palette as it stands.
    QColor Colour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowFocus();

    QWidget& m_window;
};
