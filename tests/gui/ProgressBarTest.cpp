/*
 * The tests drive a gui::ProgressBar through its setters and compare the bar's own values with
 * those its recording view was last shown, so a bar and a view that drift apart fail. The last
 * test puts a gui::PacedProgress in front of the bar and hands it a clock that reads a local
 * variable, so time moves only when the test moves it.
 */
#include "conversion/WorkPump.h"
#include "gui/PacedProgress.h"
#include "gui/ProgressBar.h"
#include "tests/gui/RecordingViews.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
// Turns a refusal into its message, so one comparison checks both that the setter threw and what
// it said. Exceptions other than std::runtime_error pass through and fail the test.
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
    // The range is still 0 to 100 here, so -1 and 101 each miss it by one.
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
    const Case cases[] = {{2, 0, 5, 2}, {7, 0, 3, 3}, {0, 0, 0, 0}, {100, 0, 100, 100},
                          {-5, 0, 9, 0}, {250, 0, 9, 9}, {1, 4, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", range " << c.min
                                        << " to " << c.max);
        CallLog log;
        RecordingBar view(log);
        gui::ProgressBar bar;
        bar.SetView(&view);
        // The position goes in under the starting range of 0 to 100, so the narrower range has to
        // move it: 7 drops to 3 once the maximum is 3, and 1 rises to 4 once the minimum is 4.
        bar.SetPosition(c.position);
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        EXPECT_EQ(bar.Position(), c.kept);
        EXPECT_EQ(view.min, c.min);
        EXPECT_EQ(view.max, c.max);
        EXPECT_EQ(view.position, c.kept);
    }
}

// A run's bar and pump: drawn and pumped when the interval has passed since
// the last pump (at once for the first), and the bar once more at the end.
TEST(ProgressBarTest, RunDrawsAndPumpsOnlyWhenDueAndTheLastPositionAtTheEnd) {
    CallLog log;
    RecordingBar view(log);
    gui::ProgressBar bar(&view);
    RecordingShell shell(log);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    gui::PacedProgress paced(bar, shell, [&now] { return now; });
    const auto interval = conversion::WorkPump::kInterval;

    paced.SetPosition(1);
    EXPECT_EQ(view.position, 0) << "held until a pump is due";
    paced.Pump();
    EXPECT_EQ(view.position, 1);
    EXPECT_EQ(shell.pumps, 1);

    paced.SetPosition(2);
    // One millisecond short of due; the millisecond added later reaches the interval exactly,
    // which counts as due. Position 2 is overwritten by 3 before then and is never drawn.
    now += interval - std::chrono::milliseconds(1);
    paced.Pump();
    EXPECT_EQ(view.position, 1) << "a pump that is not due does nothing";
    EXPECT_EQ(shell.pumps, 1);

    paced.SetPosition(3);
    now += std::chrono::milliseconds(1);
    paced.Pump();
    EXPECT_EQ(view.position, 3);
    EXPECT_EQ(shell.pumps, 2);

    paced.SetPosition(4);
    paced.Finish();
    EXPECT_EQ(view.position, 4);
    EXPECT_EQ(shell.pumps, 2);
}
