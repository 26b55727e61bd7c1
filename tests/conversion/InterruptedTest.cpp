#include "conversion/Interrupted.h"

#include "platform/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace conversion {

namespace {

// A real signal, in a child process of its own: a recorded request stays for
// the rest of the process.
TEST(InterruptedTest, RaisedOnlyOnceARequestIsPending) {
    EXPECT_EXIT(
        {
            int result = platform::InstallInterruptionHandlers() == 0 ? 0 : 10;
            try {
                ThrowIfInterrupted();
            } catch (...) {
                result = 30;
            }
            std::raise(SIGINT);
            try {
                ThrowIfInterrupted();
                result = 31;
            } catch (const Interrupted& interrupted) {
                if (interrupted.Signal() != SIGINT ||
                    std::string(interrupted.what()) != "Interrupted by signal 2") {
                    result = 32;
                }
            }
            std::exit(result);
        },
        testing::ExitedWithCode(0), "");
}

TEST(InterruptedTest, NothingIsRaisedWithoutHandlers) {
    EXPECT_NO_THROW(ThrowIfInterrupted());
}

} // namespace

} // namespace conversion
