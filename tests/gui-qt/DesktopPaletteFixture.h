#pragma once

#include "tests/gui-qt/ProgramFixture.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

// A desktop palette as the platform theme hands it to the program, by the
// roles that the windows draw with.
struct DesktopPalette {
    const char* name;
    QRgb window;
    QRgb windowText;
    QRgb mid;
    QRgb base;
    QRgb highlight;
    QRgb highlightedText;
};

void PrintTo(const DesktopPalette& palette, std::ostream* out);

// The palettes that the windows are measured under: Qt's own light one,
// GTK's Adwaita:dark through Qt's GTK platform theme, qt6ct's "darker",
// plain black and KDE's Breeze Dark, whose highlight is light.
::testing::internal::ParamGenerator<DesktopPalette> DesktopPalettes();
std::string DesktopPaletteName(const ::testing::TestParamInfo<DesktopPalette>& info);

// The program started under the palette of the test's parameter.
class DesktopPaletteFixture : public ProgramFixture,
                              public ::testing::WithParamInterface<DesktopPalette> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The colour that most of the image's pixels have (the background) and
    // the one that stands out most from it (a text's full strokes).
    static std::pair<QColor, QColor> RenderedColours(const QImage& image);

private:
    QPalette m_previousPalette;
};
