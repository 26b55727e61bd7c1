#include "gui/Termination.h"

#include <gtest/gtest.h>

// A dispatch at `depth` 1 is one the main loop makes; deeper ones are made by
// a run's event pump or a box's loop inside it.
TEST(TerminationTest, TheMainLoopStopsWhenTheOutermostDispatchReturnsTerminated) {
    gui::Termination termination;
    ASSERT_TRUE(termination.BeginLoop());

    // "Koniec" taken by a run's pump, two dispatches deep: the run and its
    // information box go on; the loop stops once the click's handler returns.
    termination.DispatchStarted();
    termination.DispatchStarted();
    termination.QuitTaken();
    EXPECT_FALSE(termination.DispatchReturned());
    termination.DispatchStarted(); // the information box's own loop
    EXPECT_FALSE(termination.DispatchReturned());
    EXPECT_TRUE(termination.DispatchReturned());

    termination.EndLoop();
    EXPECT_FALSE(termination.Terminated());
    EXPECT_FALSE(termination.InLoop());
}

TEST(TerminationTest, RequestTakenBeforeTheLoopIsSpentWithoutRunningIt) {
    gui::Termination termination;
    termination.QuitTaken();
    EXPECT_FALSE(termination.BeginLoop());
    EXPECT_FALSE(termination.Terminated());
    EXPECT_TRUE(termination.BeginLoop());
}

TEST(TerminationTest, DispatchWithoutARequestOrOutsideTheLoopStopsNothing) {
    gui::Termination termination;
    termination.DispatchStarted();
    termination.QuitTaken();
    EXPECT_FALSE(termination.DispatchReturned()); // no main loop yet
    termination.EndLoop();

    ASSERT_TRUE(termination.BeginLoop());
    termination.DispatchStarted();
    EXPECT_FALSE(termination.DispatchReturned());
}

TEST(TerminationTest, RequestToStopFromOutsideEndsTheLoopAtOnceOnlyWhileItRuns) {
    gui::Termination outside;
    EXPECT_FALSE(outside.Interrupt());
    EXPECT_TRUE(outside.Terminated());

    gui::Termination inside;
    ASSERT_TRUE(inside.BeginLoop());
    inside.DispatchStarted();
    EXPECT_TRUE(inside.Interrupt());
}
