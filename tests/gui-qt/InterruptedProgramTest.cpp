#include "tests/support/ChildProcess.h"
#include "tests/support/InterruptibleFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr std::chrono::seconds kPromptly(20);

// The windows' program as a real process on the offscreen platform,
// interrupted by a real signal.
class InterruptedProgramTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { ::setenv("QT_QPA_PLATFORM", "offscreen", 0); }

    // Sends the signal once the program takes it as a request, and expects
    // the program to end by itself, promptly and with status 0.
    static void InterruptAndExpectAnEnd(ChildProcess& program, int signal) {
        ASSERT_TRUE(WaitUntil([&] { return program.Handles(signal); }));
        ::kill(program.Pid(), signal);
        ASSERT_TRUE(program.EndsWithin(kPromptly)) << "the program did not end";
        const ChildOutcome outcome = program.Wait();
        EXPECT_EQ(outcome.signal, 0) << "the program died of the signal";
        EXPECT_EQ(outcome.status, 0);
    }
};

TEST_P(InterruptedProgramTest, OutsideARunTheProgramEndsAtOnce) {
    ChildProcess program(RAZIDEDIZ_PROGRAM, {});
    InterruptAndExpectAnEnd(program, GetParam());
}

// In a run: the run stops as after a failure, every file whole, no scratch
// file left, and the program ends.
TEST_P(InterruptedProgramTest, InARunTheRunStopsWithWholeFilesAndTheProgramEnds) {
    const InterruptibleFolder folder;
    ChildProcess program(RAZIDEDIZ_RUN_DRIVER, {folder.Path()});
    ASSERT_TRUE(WaitUntil([&] { return folder.RunIsConverting(); }));
    InterruptAndExpectAnEnd(program, GetParam());
    const std::vector<std::string> converted = folder.ExpectWholeFiles();
    EXPECT_LT(converted.size(), folder.Logs().size()) << "the run ended before the signal";
}

INSTANTIATE_TEST_SUITE_P(Requests, InterruptedProgramTest,
                         testing::Values(SIGINT, SIGTERM, SIGHUP));

} // namespace
