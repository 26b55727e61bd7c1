#include "tests/cli/ToolProcess.h"
#include "tests/support/InterruptibleFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>

namespace {

class InterruptedToolTest : public testing::TestWithParam<int> {};

// Ctrl-C, TERM or HUP in the middle of a run: the files finished before are
// reported and whole, the rest untouched, no scratch file is left, and the
// exit status tells the signal as a shell would.
TEST_P(InterruptedToolTest, ReportsTheFinishedFilesAndExitsWith128PlusTheSignal) {
    const int signal = GetParam();
    const InterruptibleFolder folder;
    ChildProcess tool(RAZIDEDIZ_CONVERT, {folder.Path()});
    ASSERT_TRUE(WaitUntil([&] { return folder.RunIsConverting(); }));
    ASSERT_TRUE(tool.Handles(signal));
    ::kill(tool.Pid(), signal);
    const ChildOutcome outcome = tool.Wait();

    EXPECT_EQ(outcome.signal, 0) << "the tool died of the signal";
    EXPECT_EQ(outcome.status, 128 + signal);
    const std::vector<std::string> converted = folder.ExpectWholeFiles();
    ASSERT_LT(converted.size(), folder.Logs().size()) << "the run ended before the signal";
    std::string report;
    for (const std::string& name : converted) {
        report += name +
                  ": 25000 LF, 0 CR, 0 CR LF line ends; 25000 \"QSO;\" lines repaired; CR LF "
                  "added at the end\n";
    }
    EXPECT_EQ(outcome.out, report) << "the finished files, no summary";
    EXPECT_EQ(outcome.err, "razidediz-convert: " + folder.Logs()[converted.size()] +
                               ": Interrupted by signal " + std::to_string(signal) + ".\n")
        << "the file that the run was on when it stopped";
}

INSTANTIATE_TEST_SUITE_P(Requests, InterruptedToolTest, testing::Values(SIGINT, SIGTERM, SIGHUP));

} // namespace
