/*
 * Runs the program's windows under a set of desktop palettes and reads colours back from what they
 * draw. SetUp installs the parameter's palette before the base fixture starts, and TearDown undoes
 * both in reverse order. RenderedColours then reduces a grabbed image to a background and a text
 * colour, whose contrast tests can measure.
 */
#include "tests/gui-qt/DesktopPaletteFixture.h"

#include "gui-qt/Contrast.h"

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <map>

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const DesktopPalette& palette, std::ostream* out) {
    *out << palette.name;
}

::testing::internal::ParamGenerator<DesktopPalette> DesktopPalettes() {
    return ::testing::Values(
        DesktopPalette{"Fusion", 0xefefef, 0x000000, 0xb8b8b8, 0xffffff, 0x308cc6, 0xffffff},
        DesktopPalette{"GTK Adwaita:dark", 0x323232, 0xf0f0f0, 0x262626, 0x242424, 0x15539e,
                       0xffffff},
        DesktopPalette{"qt6ct darker", 0x222020, 0xffffff, 0x4a4947, 0x3d3d3d, 0x12608a, 0xf9f9f9},
        DesktopPalette{"black", 0x000000, 0xffffff, 0x000000, 0x000000, 0x1a5fb4, 0xffffff},
        DesktopPalette{"Breeze Dark", 0x2a2e32, 0xfcfcfc, 0x404548, 0x1b1e20, 0x3daee9, 0xfcfcfc});
}

// GoogleTest rejects spaces and punctuation in parameter names, so "GTK Adwaita:dark" becomes
// "GTKAdwaitadark". Names must still differ after this.
std::string DesktopPaletteName(const ::testing::TestParamInfo<DesktopPalette>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
}

void DesktopPaletteFixture::SetUp() {
    m_previousPalette = QApplication::palette();
    const DesktopPalette& desktop = GetParam();
    // Starting from a copy keeps the roles not listed below as they were.
    QPalette palette = m_previousPalette;
    for (const auto& [role, rgb] : {std::pair{QPalette::Window, desktop.window},
                                    {QPalette::Button, desktop.window},
                                    {QPalette::WindowText, desktop.windowText},
                                    {QPalette::ButtonText, desktop.windowText},
                                    {QPalette::Text, desktop.windowText},
                                    {QPalette::Mid, desktop.mid},
                                    {QPalette::Base, desktop.base},
                                    {QPalette::Highlight, desktop.highlight},
                                    {QPalette::HighlightedText, desktop.highlightedText}}) {
        // Without a colour group, this sets the active, inactive and disabled colours alike.
        palette.setColor(role, QColor::fromRgb(rgb));
    }
    QApplication::setPalette(palette);
    ProgramFixture::SetUp();
}

void DesktopPaletteFixture::TearDown() {
    ProgramFixture::TearDown();
    QApplication::setPalette(m_previousPalette);
}

// With 90 white, 8 black and 2 grey pixels, this returns white and black. The image needs at least
// one pixel, since the most common entry is read unconditionally.
std::pair<QColor, QColor> DesktopPaletteFixture::RenderedColours(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    const auto mostCommon =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const QColor background = QColor::fromRgb(mostCommon->first);
    // Starts at the lowest possible contrast, 1:1, so an image of one colour returns that colour
    // twice.
    QColor text = background;
    for (const auto& entry : counts) {
        const QColor colour = QColor::fromRgb(entry.first);
        if (ContrastRatio(colour, background) > ContrastRatio(text, background)) {
            text = colour;
        }
    }
    return {background, text};
}
