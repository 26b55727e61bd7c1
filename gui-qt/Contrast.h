#pragma once

#include <QColor>
#include <QPalette>

// The contrast ratio of two colours as WCAG 2 defines it: the lighter one's
// relative luminance plus 0.05 over the darker one's plus 0.05. 1 for equal
// colours, 21 for black and white. Alpha is not taken into account.
double ContrastRatio(const QColor& a, const QColor& b);

// `designed` when it reaches `minimumRatio` against `background`. Otherwise
// the least blend of `designed` towards white or black, whichever stands out
// more from `background`, that reaches it: the colour keeps its hue as far as
// it can. White or black itself when no lesser blend reaches it.
QColor ReadableOn(const QColor& designed, const QColor& background, double minimumRatio);

// WCAG's least contrast for text, and for a focus indicator with what
// borders it.
inline constexpr double kMinimumTextContrast = 4.5;
inline constexpr double kMinimumFocusContrast = 3.0;
// What the colours chosen for text are made to reach: WCAG's least with a
// margin, as the antialiased strokes of the windows' small fonts never
// show the full colour of their text.
inline constexpr double kChosenTextContrast = 5.5;
// What the focus ring is made to reach: WCAG's least with a margin, so that
// a ring drawn with rounding or on a slightly different shade still reads.
inline constexpr double kFocusRingContrast = 3.5;

// `palette` with its highlight, in the active and the inactive window, made
// to read with the highlighted text on it (ReadableOn, kChosenTextContrast): selected text in
// fields and the highlighted item of a list. A desktop highlight too light
// for its white text (Qt's own light palette, KDE's Breeze Dark) darkens,
// one too dark lightens, keeping its hue.
QPalette ReadableHighlight(QPalette palette);
