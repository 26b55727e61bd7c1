/*
 * Checks ContrastRatio and ReadableOn on known colour pairs. ContrastRatio has to give the WCAG
 * ratio, from 1 for equal colours to 21 for black and white. ReadableOn takes a wanted colour, a
 * background and a least ratio, and has to return a colour that reaches that ratio. Its results
 * are measured with ContrastRatio, so those tests rest on the first one.
 */
#include "gui-qt/Contrast.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

const QColor kNavy(0, 0, 128);

TEST(ContrastRatioTest, FollowsTheWcagFormula) {
    const struct {
        const char* what;
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {"black and white", Qt::black, Qt::white, 21.0},
        {"a colour and itself", kNavy, kNavy, 1.0},
        {"mid grey and white", QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {"navy on the light window border", kNavy, QColor(0xb8, 0xb8, 0xb8), 8.07},
        {"navy on GTK Adwaita:dark", kNavy, QColor(0x26, 0x26, 0x26), 1.06},
        {"navy on qt6ct darker", kNavy, QColor(0x4a, 0x49, 0x47), 1.78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
        // The ratio sets the lighter colour over the darker one, so the order of the arguments
        // must not matter.
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(ReadableOnTest, KeepsTheDesignedColourWhereItReads) {
    // The table above puts this pair at 8.07, well over 4.5, so navy must come back unchanged.
    EXPECT_EQ(ReadableOn(kNavy, QColor(0xb8, 0xb8, 0xb8), 4.5), kNavy);
    EXPECT_EQ(ReadableOn(kNavy, Qt::white, 4.5), kNavy);
}

TEST(ReadableOnTest, OtherwiseBlendsItTowardsWhiteOrBlackUntilItReads) {
    const struct {
        const char* what;
        QColor background;
    } cases[] = {
        {"GTK Adwaita:dark", QColor(0x26, 0x26, 0x26)},
        {"qt6ct darker", QColor(0x4a, 0x49, 0x47)},
        {"black", Qt::black},
        {"navy itself", kNavy},
        {"mid grey, where only black or white reads", QColor(0x77, 0x77, 0x77)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor colour = ReadableOn(kNavy, c.background, 4.5);
        EXPECT_GE(ContrastRatio(colour, c.background), 4.5) << colour.name().toStdString();
        // Still a blue, as far as one reads: red and green move together.
        EXPECT_EQ(colour.red(), colour.green()) << colour.name().toStdString();
        // Equality is allowed because on 0x777777 white reaches only about 4.48 and black about
        // 4.69, which leaves no room for a blue.
        EXPECT_GE(colour.blue(), colour.red()) << colour.name().toStdString();
    }
    // On a dark background a light blue, not white.
    const QColor onDark = ReadableOn(kNavy, QColor(0x26, 0x26, 0x26), 4.5);
    EXPECT_GT(onDark.blue(), onDark.red()) << onDark.name().toStdString();
}

} // namespace
