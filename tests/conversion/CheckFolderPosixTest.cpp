// Check mode on what only POSIX has: FIFOs, and permission bits that bind an
// unprivileged user.
#include "tests/conversion/CheckFolderSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

using namespace check_support;

TEST(CheckFolderPosixTest, PredictsTheRunsFailureOnAFifoWithoutOpeningIt) {
    FileTestFolder folder;
    ASSERT_EQ(::mkfifo(folder.PathOf(kLogName).c_str(), 0644), 0);
    ExpectTheRunsFailure(folder, "Cannot open file ");
}

// Permission cases: they bind only an unprivileged user.
TEST(CheckFolderPosixTest, PredictsTheRunsRefusalOfFilesItMayNotReadOrWrite) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may read and write any file and folder";
    }
    struct PermissionCase {
        const char* m_what;
        mode_t m_file;
        mode_t m_folder;
        const char* m_messageStart;
    };
    const PermissionCase cases[] = {
        {"unreadable file", 0, 0700, "Cannot open file "},
        {"folder without write access", 0644, 0555, "File access denied"},
    };
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        FileTestFolder folder;
        folder.Write(kLogName, "a\n");
        ASSERT_EQ(::chmod(folder.PathOf(kLogName).c_str(), c.m_file), 0);
        ASSERT_EQ(::chmod(folder.Path().c_str(), c.m_folder), 0);
        ExpectTheRunsFailure(folder, c.m_messageStart);
        EXPECT_EQ(::chmod(folder.Path().c_str(), 0700), 0);
        EXPECT_EQ(::chmod(folder.PathOf(kLogName).c_str(), 0600), 0);
        EXPECT_EQ(folder.Read(kLogName), "a\n");
    }
}

} // namespace
