/*
 * Measures colours by relative luminance and shifts one with too little contrast towards white or
 * black until it passes. ReadableHighlight hands the highlight of two colour groups to ReadableOn,
 * which tests each candidate blend with ContrastRatio; nothing is kept between calls.
 */
#include "gui-qt/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBlendSteps = 255;

// One sRGB channel, 0 to 255, as linear light.
double LinearChannel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.red()) + 0.7152 * LinearChannel(rgb.green()) +
           0.0722 * LinearChannel(rgb.blue());
}

// Step 0 gives `from` and step 255 gives `to` exactly; from 100 to 255, step 51 adds a fifth of
// 155, giving 131.
int BlendChannel(int from, int to, int step) {
    return from +
           static_cast<int>(std::lround((to - from) * static_cast<double>(step) / kBlendSteps));
}
} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& designed, const QColor& background, double minimumRatio) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor towards =
        ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
    const QColor from = designed.toRgb();
    QColor blend = from;
    // Step 0 tests the designed colour itself, so one that already passes keeps its channels,
    // though not its alpha.
    for (int step = 0; step <= kBlendSteps; ++step) {
        blend = QColor(BlendChannel(from.red(), towards.red(), step),
                       BlendChannel(from.green(), towards.green(), step),
                       BlendChannel(from.blue(), towards.blue(), step));
        if (ContrastRatio(blend, background) >= minimumRatio) {
            break;
        }
    }
    return blend;
}

QPalette ReadableHighlight(QPalette palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The text colour can stand as the background because the ratio is the same either way
        // round; only the highlight moves.
        palette.setColor(group, QPalette::Highlight,
                         ReadableOn(palette.color(group, QPalette::Highlight),
                                    palette.color(group, QPalette::HighlightedText),
                                    kChosenTextContrast));
    }
    return palette;
}
