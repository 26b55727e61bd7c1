#pragma once

#include <QColor>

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
