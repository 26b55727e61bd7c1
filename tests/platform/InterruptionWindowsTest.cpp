#include "platform/Interruption.h"

#include <windows.h>

#include <csignal>
#include <gtest/gtest.h>

// A console control event goes to every process of the console, so each case
// runs in a child process of its own with a console of its own (EXPECT_EXIT
// starts the child; the child detaches and makes a new console first).
namespace {

constexpr int kReady = 0;

bool NoticeReady(DWORD wait) {
    const auto notice = reinterpret_cast<HANDLE>(platform::InterruptionNotice());
    return WaitForSingleObject(notice, wait) == WAIT_OBJECT_0;
}

int AfterEvent(DWORD event) {
    FreeConsole();
    if (AllocConsole() == 0) {
        return 9;
    }
    if (platform::InstallInterruptionHandlers() != 0) {
        return 10;
    }
    if (platform::PendingInterruption() != 0 || NoticeReady(0)) {
        return 11;
    }
    if (GenerateConsoleCtrlEvent(event, 0) == 0) {
        return 12;
    }
    // The handler runs on a thread of the system's.
    if (!NoticeReady(10000)) {
        return 13;
    }
    if (platform::PendingInterruption() != SIGINT) {
        return 14;
    }
    return kReady;
}

TEST(InterruptionWindowsTest, NothingIsPendingBeforeAnyRequest) {
    EXPECT_EQ(platform::PendingInterruption(), 0);
    ASSERT_EQ(platform::InstallInterruptionHandlers(), 0);
    EXPECT_EQ(platform::InstallInterruptionHandlers(), 0);
    EXPECT_NE(platform::InterruptionNotice(), -1);
    EXPECT_FALSE(NoticeReady(0));
}

// Ctrl-Break takes the same way; Wine refuses to generate it for a whole
// console, so only Ctrl-C is delivered here.
TEST(InterruptionWindowsTest, CtrlCIsRecordedAsInterrupt) {
    EXPECT_EXIT(std::exit(AfterEvent(CTRL_C_EVENT)), testing::ExitedWithCode(kReady), "");
}

} // namespace
