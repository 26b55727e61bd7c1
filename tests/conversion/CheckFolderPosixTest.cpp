// Check mode on what only POSIX has: FIFOs, links made by any user, and
// permission bits that bind an unprivileged user.
#include "tests/conversion/CheckFolderSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace conversion {

namespace {

using namespace check_support;

TEST(CheckFolderPosixTest, PredictsTheRunsFailureOnAFifoWithoutOpeningIt) {
    FileTestFolder folder;
    ASSERT_EQ(::mkfifo(folder.PathOf(kLogName).c_str(), 0644), 0);
    ExpectTheRunsFailure(folder, "Cannot open file ");
}

// A log listed under several names: the check reports for each name what
// the run reports, which converts the file once and then reads it converted.
TEST(CheckFolderPosixTest, PredictsTheRunForEveryNameOfOneFile) {
    struct Case {
        const char* m_what;
        std::string m_bytes;
        bool m_hardLink;  // b.log: a second name, or a symbolic link to a.log
        bool m_thirdName; // c.log: a symbolic link to b.log besides
    };
    const Case cases[] = {
        {"hard link, LF ends", "a\nb\n", true, false},
        {"symbolic link, LF ends", "a\nb\n", false, false},
        {"hard link, already right", "a\r\n", true, false},
        {"symbolic link, already right", "a\r\n", false, false},
        {"hard link, tag and end marker", "QSO; 1\x1A", true, false},
        {"hard link and symbolic link, CR ends", "a\rb", true, true},
        {"two symbolic links, no line end", "a", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_what);
        FileTestFolder folder;
        folder.Write("a.log", c.m_bytes);
        ASSERT_EQ(c.m_hardLink ? ::link(folder.PathOf("a.log").c_str(), folder.PathOf("b.log").c_str())
                               : ::symlink("a.log", folder.PathOf("b.log").c_str()),
                  0);
        std::vector<std::string> names = {"a.log", "b.log"};
        if (c.m_thirdName) {
            ASSERT_EQ(::symlink("b.log", folder.PathOf("c.log").c_str()), 0);
            names.push_back("c.log");
        }
        NoProgress progress;
        RecordingObserver checked;
        CheckFolder(
            folder.Path(), VectorNameList(names), progress, [] {}, checked);
        RecordingObserver converted;
        ConvertFolder(
            folder.Path(), VectorNameList(names), progress, [] {}, &converted);
        EXPECT_TRUE(checked.m_failures.empty());
        ASSERT_EQ(checked.m_done.size(), names.size());
        ASSERT_EQ(converted.m_done.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(checked.m_done[i].m_name, converted.m_done[i].m_name);
            EXPECT_EQ(checked.m_done[i].m_report, converted.m_done[i].m_report);
        }
    }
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

// A log reached through a link from a folder that it may not write in: the
// run makes the log's converted copy beside its scratch file instead, where
// the complete copy that a run stopped in the middle of rewriting that log
// left stops it; the check says so, and changes nothing.
TEST(CheckFolderPosixTest, PredictsTheRunsRefusalOfACutShortRewriteBesideTheScratchFile) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may write in any folder";
    }
    FileTestFolder folder;
    FileTestFolder elsewhere;
    elsewhere.Write("target.log", "QSO; 1\n");
    struct stat info {};
    ASSERT_EQ(::stat(elsewhere.PathOf("target.log").c_str(), &info), 0);
    ASSERT_EQ(::symlink(elsewhere.PathOf("target.log").c_str(), folder.PathOf(kLogName).c_str()),
              0);
    const std::string copy = "temp-rewrite-" + std::to_string(info.st_ino) + ".txt";
    folder.Write(copy, "QSO: 1\r\n");
    ASSERT_EQ(::chmod(elsewhere.Path().c_str(), 0555), 0);
    ExpectTheRunsFailure(folder, folder.PathOf(kLogName) + " was left cut short");
    EXPECT_EQ(::chmod(elsewhere.Path().c_str(), 0700), 0);
    EXPECT_EQ(elsewhere.Read("target.log"), "QSO; 1\n");
    EXPECT_EQ(folder.Read(copy), "QSO: 1\r\n");
}

} // namespace

} // namespace conversion
