/*
 * Checks that a progress bar keeps its minimum and maximum in order and its position between them,
 * and that its view receives the same values. One test tries ranges that must be refused; the
 * other sets position, minimum and maximum in turn and compares the result.
 */
#include "gui/ProgressBar.h"
#include "tests/gui/RecordingViews.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
// Takes the setter as a member pointer, so one helper serves both SetMin and SetMax. An exception
// that is not a std::runtime_error passes through and fails the test.
std::string FailureOf(void (gui::ProgressBar::*set)(int), gui::ProgressBar& bar, int value) {
    try {
        (bar.*set)(value);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}
} // namespace

TEST(ProgressBarTest, RangeWithMaximumBelowMinimumIsRefusedAndLeftAsItWas) {
    CallLog log;
    RecordingBar view(log);
    gui::ProgressBar bar(&view);
    bar.SetPosition(40);
    // The bar still has its starting range of 0 to 100, so -1 falls below the minimum and 101
    // above the maximum.
    EXPECT_EQ(FailureOf(&gui::ProgressBar::SetMax, bar, -1), "TProgressBar property out of range");
    EXPECT_EQ(FailureOf(&gui::ProgressBar::SetMin, bar, 101), "TProgressBar property out of range");
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 40);
    EXPECT_EQ(view.position, 40);

    bar.SetMax(0); // one name: 0 to 0 is a range
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(view.max, 0);
}

TEST(ProgressBarTest, RangeAndPositionKeepThePositionInsideTheRange) {
    struct Case {
        int position;
        int min;
        int max;
        int kept;
    };
    // 7 fits the starting range but drops to 3 with the new maximum, and 1 is lifted to 4 by the
    // new minimum.
    const Case cases[] = {{2, 0, 5, 2}, {7, 0, 3, 3}, {0, 0, 0, 0}, {100, 0, 100, 100},
                          {-5, 0, 9, 0}, {250, 0, 9, 9}, {1, 4, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", range " << c.min
                                        << " to " << c.max);
        CallLog log;
        RecordingBar view(log);
        gui::ProgressBar bar;
        bar.SetView(&view);
        bar.SetPosition(c.position);
        // Setting the minimum first works because each one here is at most 100, the maximum still
        // in force.
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        EXPECT_EQ(bar.Position(), c.kept);
        EXPECT_EQ(view.min, c.min);
        EXPECT_EQ(view.max, c.max);
        EXPECT_EQ(view.position, c.kept);
    }
}
