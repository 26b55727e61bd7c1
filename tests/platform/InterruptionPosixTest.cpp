/*
 * Checks that SIGINT, SIGTERM and SIGHUP are recorded as a pending request and make a pollable
 * descriptor readable. AfterRequest carries the common path: install, see that nothing is pending,
 * deliver the signal, then look at both the record and the notice. The tests differ in how the
 * signal is delivered and in what the process did before or does afterwards.
 */
#include "platform/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Every case runs in a child process of its own (EXPECT_EXIT): a request once
// recorded stays, and handlers are process-wide. The child's exit status
// tells which of its checks failed.
namespace {

// The other exit codes name the check that failed: 10 to 13 come from AfterRequest, 20 to 22 from
// single tests.
constexpr int kReady = 0;

bool NoticeReady() {
    // A timeout of 0 makes poll return at once, so this can also show that nothing is ready.
    // Nothing is read from the descriptor, so asking does not use up the notice.
    pollfd watch{static_cast<int>(platform::InterruptionNotice()), POLLIN, 0};
    return ::poll(&watch, 1, 0) == 1 && (watch.revents & POLLIN) != 0;
}

// Installs the handlers, checks that nothing is pending, delivers `signal`
// with `deliver` and returns what the child saw, as an exit status.
template <class Deliver> int AfterRequest(int signal, Deliver deliver) {
    if (platform::InstallInterruptionHandlers() != 0) {
        return 10;
    }
    if (platform::PendingInterruption() != 0 || NoticeReady()) {
        return 11;
    }
    deliver(signal);
    if (platform::PendingInterruption() != signal) {
        return 12;
    }
    if (!NoticeReady()) {
        return 13;
    }
    return kReady;
}

class InterruptionTest : public testing::TestWithParam<int> {};

// std::raise returns only after the handler has run, so the checks after it need no waiting.
TEST_P(InterruptionTest, RaisedSignalIsRecordedAndWakesTheNotice) {
    EXPECT_EXIT(std::exit(AfterRequest(GetParam(), [](int signal) { std::raise(signal); })),
                testing::ExitedWithCode(kReady), "");
}

TEST_P(InterruptionTest, SignalFromAnotherProcessIsRecorded) {
    EXPECT_EXIT(std::exit(AfterRequest(GetParam(),
                                       [](int signal) {
                                           // Taken before the fork, since in the child getpid
                                           // would give the sender's own number. The sender leaves
                                           // by _exit so that it does not run the exit handlers
                                           // copied from the test process.
                                           const pid_t target = ::getpid();
                                           const pid_t sender = ::fork();
                                           if (sender == 0) {
                                               ::kill(target, signal);
                                               ::_exit(0);
                                           }
                                           // The request is delivered by the
                                           // time the wait returns.
                                           ::waitpid(sender, nullptr, 0);
                                       })),
                testing::ExitedWithCode(kReady), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, InterruptionTest, testing::Values(SIGINT, SIGTERM, SIGHUP));

// The second signal must not replace the first. Code 20 is set only if all went well before, so
// that an earlier failure keeps its own code.
TEST(InterruptionHandlersTest, TheFirstRequestIsKept) {
    EXPECT_EXIT(
        {
            int result = AfterRequest(SIGTERM, [](int signal) { std::raise(signal); });
            std::raise(SIGINT);
            if (result == kReady && platform::PendingInterruption() != SIGTERM) {
                result = 20;
            }
            std::exit(result);
        },
        testing::ExitedWithCode(kReady), "");
}

// SIG_IGN has to be set before the install, as when a program is started under nohup. Were the
// default action restored instead, the raise would end the child and the exit code would not
// match.
TEST(InterruptionHandlersTest, SignalIgnoredAtStartStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            int result = platform::InstallInterruptionHandlers() == 0 ? kReady : 10;
            std::raise(SIGHUP);
            if (result == kReady && (platform::PendingInterruption() != 0 || NoticeReady())) {
                result = 21;
            }
            std::exit(result);
        },
        testing::ExitedWithCode(kReady), "");
}

// Code that already waits on the descriptor must be able to go on using it after another install.
TEST(InterruptionHandlersTest, SecondInstallKeepsTheNotice) {
    EXPECT_EXIT(
        {
            const int first = platform::InstallInterruptionHandlers();
            const std::intptr_t notice = platform::InterruptionNotice();
            const int second = platform::InstallInterruptionHandlers();
            std::exit(first == 0 && second == 0 && notice >= 0 &&
                              platform::InterruptionNotice() == notice
                          ? kReady
                          : 22);
        },
        testing::ExitedWithCode(kReady), "");
}

} // namespace
