// The lock between runs in a folder, on each system: held by a run until it
// ends, seen by a check, which holds nothing itself. The other side is taken
// in another thread, as a mutex of Windows is its owner thread's.

#include "platform/FolderLock.h"
#include "tests/support/FileTestFolder.h"

#include <future>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Sides {
    int status = -1;
    bool lookBusy = false;
    bool takeBusy = false;
};

// A check's look and a run's take, in another thread.
Sides FromAnotherThread(const std::string& folder) {
    const auto lookAndTake = [&] {
        Sides sides;
        sides.status = platform::FolderLock::LookForRun(folder, sides.lookBusy);
        platform::FolderLock second;
        if (sides.status == 0) {
            sides.status = second.Take(folder, sides.takeBusy);
        }
        return sides;
    };
    return std::async(std::launch::async, lookAndTake).get();
}

TEST(FolderLockTest, RunKeepsRunsAndChecksOutUntilItEnds) {
    FileTestFolder folder;
    const Sides before = FromAnotherThread(folder.Path());
    EXPECT_EQ(before.status, 0);
    EXPECT_FALSE(before.lookBusy);
    EXPECT_FALSE(before.takeBusy);
    {
        platform::FolderLock run;
        bool busy = true;
        ASSERT_EQ(run.Take(folder.Path(), busy), 0);
        ASSERT_FALSE(busy);
        const Sides during = FromAnotherThread(folder.Path());
        EXPECT_EQ(during.status, 0);
        EXPECT_TRUE(during.lookBusy);
        EXPECT_TRUE(during.takeBusy);
    }
    const Sides after = FromAnotherThread(folder.Path());
    EXPECT_EQ(after.status, 0);
    EXPECT_FALSE(after.lookBusy);
    EXPECT_FALSE(after.takeBusy);
    EXPECT_TRUE(folder.Names().empty()) << "the run leaves nothing in the folder";
}

} // namespace
