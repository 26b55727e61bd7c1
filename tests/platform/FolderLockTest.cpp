// The lock between runs in a folder, on each system: held by a run until it
// ends, seen by a check, which holds nothing itself. The other side is taken
// in another thread, as a mutex of Windows is its owner thread's.

#include "platform/FolderLock.h"
#include "tests/support/FileTestFolder.h"

#include <future>
#include <gtest/gtest.h>
#include <string>

#ifndef _WIN32
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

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

#ifndef _WIN32

// A check's look and a run's take by another user, in a process of that
// user's.
Sides AsUser(const passwd& user, const std::string& folder) {
    int results[2];
    if (::pipe(results) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        Sides sides;
        if (::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0) {
            sides.status = platform::FolderLock::LookForRun(folder, sides.lookBusy);
            platform::FolderLock run;
            if (sides.status == 0) {
                sides.status = run.Take(folder, sides.takeBusy);
            }
        }
        const bool written = ::write(results[1], &sides, sizeof sides) == sizeof sides;
        ::_exit(written ? 0 : 1);
    }
    ::close(results[1]);
    Sides sides;
    if (child < 0 || ::read(results[0], &sides, sizeof sides) != sizeof sides) {
        sides = {};
    }
    ::close(results[0]);
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    return sides;
}

// A run that meets the lock of another in the moment that one lets it go
// takes the lock or finds the folder busy; it never goes on without it,
// which would let a third run start beside it.
TEST(FolderLockTest, LockLetGoWhileARunMeetsItIsTakenOrBusy) {
    FileTestFolder folder;
    const std::string lockFile = folder.PathOf(platform::FolderLock::kLockFileName);
    int unlocked = 0;
    for (int attempt = 0; attempt < 500 && unlocked == 0; ++attempt) {
        const int other = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0200);
        ASSERT_GE(other, 0);
        std::atomic<bool> stop = false;
        std::atomic<bool> started = false;
        // Another run's lock, taken and let go again and again.
        std::thread churn([&] {
            struct flock range {};
            range.l_whence = SEEK_SET;
            while (!stop) {
                range.l_type = F_WRLCK;
                ::fcntl(other, F_OFD_SETLK, &range);
                started = true;
                range.l_type = F_UNLCK;
                ::fcntl(other, F_OFD_SETLK, &range);
            }
        });
        while (!started) {
            std::this_thread::yield();
        }
        {
            platform::FolderLock run;
            bool busy = true;
            const int status = run.Take(folder.Path(), busy);
            stop = true;
            churn.join();
            ASSERT_EQ(status, 0);
            bool seen = false;
            ASSERT_EQ(platform::FolderLock::LookForRun(folder.Path(), seen), 0);
            unlocked += !busy && !seen;
        }
        ::close(other);
    }
    EXPECT_EQ(unlocked, 0) << "a run went on without the lock";
}

// A user whom only an entry of the folder's ACL lets write it heeds the lock
// as the folder's group would: kept out while a run holds it, and taking
// over the lock file that a killed run left there.
TEST(FolderLockTest, WriterByAnAclEntryHeedsAndTakesOverTheLockAsRoot) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user takes root to be";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    FileTestFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string grant = "setfacl -m u:nobody:rwx '" + folder.Path() + "' 2>/dev/null";
    if (std::system(grant.c_str()) != 0) {
        GTEST_SKIP() << "setfacl is missing or the file system keeps no ACL";
    }

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        platform::FolderLock lock;
        bool busy = true;
        const bool held = lock.Take(folder.Path(), busy) == 0 && !busy;
        if (::write(ready[1], &held, sizeof held) != sizeof held) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    bool held = false;
    ASSERT_EQ(::read(ready[0], &held, sizeof held), static_cast<ssize_t>(sizeof held));
    ::close(ready[0]);
    ASSERT_TRUE(held);

    const Sides during = AsUser(*nobody, folder.Path());
    EXPECT_EQ(during.status, 0);
    EXPECT_TRUE(during.lookBusy);
    EXPECT_TRUE(during.takeBusy);

    ::kill(run, SIGKILL);
    ASSERT_EQ(::waitpid(run, nullptr, 0), run);
    ASSERT_TRUE(folder.Exists(platform::FolderLock::kLockFileName)) << "as a killed run leaves it";
    const Sides after = AsUser(*nobody, folder.Path());
    EXPECT_EQ(after.status, 0);
    EXPECT_FALSE(after.lookBusy);
    EXPECT_FALSE(after.takeBusy);
}

#endif

} // namespace
