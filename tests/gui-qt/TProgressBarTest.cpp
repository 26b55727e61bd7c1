/*
 * Checks that the bar's range setters refuse a maximum below the minimum without changing
 * anything, and that a position outside a new range is pulled to its edge.
 */
#include "gui-qt/TProgressBar.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
// Returns the exception's text, so one comparison checks both that the setter threw and what it
// said. An exception of another type passes through and fails the test.
std::string FailureOf(void (TProgressBar::*set)(int), TProgressBar& bar, int value) {
    try {
        (bar.*set)(value);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}
} // namespace

TEST(TProgressBarTest, RangeWithMaximumBelowMinimumIsRefusedAndLeftAsItWas) {
    TProgressBar bar;
    bar.SetPosition(40);
    EXPECT_EQ(FailureOf(&TProgressBar::SetMax, bar, -1), "TProgressBar property out of range");
    EXPECT_EQ(FailureOf(&TProgressBar::SetMin, bar, 101), "TProgressBar property out of range");
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 40);

    bar.SetMax(0); // one name: 0 to 0 is a range
    EXPECT_EQ(bar.maximum(), 0);
}

TEST(TProgressBarTest, ChangingTheRangeKeepsThePositionInsideIt) {
    struct Case {
        int position;
        int max;
        int kept;
    };
    // Position 7 under maximum 3 is the one case that moves, to 3; the others lie inside the range
    // or on its edge.
    const Case cases[] = {{2, 5, 2}, {7, 3, 3}, {0, 0, 0}, {100, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", max " << c.max);
        TProgressBar bar;
        bar.SetPosition(c.position);
        bar.SetMin(0);
        bar.SetMax(c.max);
        EXPECT_EQ(bar.value(), c.kept);
    }
}
