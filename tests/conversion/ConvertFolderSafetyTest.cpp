/*
 * Runs the folder conversion on real files in a test folder and checks that nothing is lost when a
 * step is refused, a name is unusual or a file holds bytes that must not be dropped. A case writes
 * its files, may install a file API that makes named operations fail or records the calls, then
 * goes through Run, or through RunFails with the expected message. Afterwards it compares bytes,
 * modes and the folder's listing, which would show a scratch file left behind. The API object is
 * declared before the ScopedFileApi that installs it, so it is destroyed after it.
 */
#include "platform/ErrorStatus.h"
#include "platform/IoError.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace conversion {

namespace {

using ConvertFolderSafetyTest = ConversionTest;

// Uses lstat, so a symbolic link reports as a link and not as the file it points to. A failed
// lookup is noted with EXPECT because ASSERT cannot be used in a function that returns a value.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode;
}

// Replacement: the log holds all of its old bytes or all of its new ones.

TEST_F(ConvertFolderSafetyTest, RefusedReplacementLeavesTheFileAndNoScratch) {
    FaultyFileApi files;
    // Both operations are refused, so the replacement cannot go through by either one. The text
    // has a bare line feed and no final line end, so there is a change to write.
    files.FailOperations({"RenameAt", "ExchangeAt"}, platform::kStatusDiskFull);
    ScopedFileApi installed(files);
    m_folder.Write("x.log", "a\nb");
    RunFails({"x.log"}, "Disk full");
    EXPECT_EQ(m_folder.Read("x.log"), "a\nb");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

TEST_F(ConvertFolderSafetyTest, ReplacementKeepsPermissionBits) {
    m_folder.Write("x.log", "a\n");
    // Read access for others but none for the group is a mode that the usual umasks do not give a
    // new file, so bits that were not carried over would show.
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0604), 0);
    Run({"x.log"});
    EXPECT_EQ(ModeOf(m_folder.PathOf("x.log")) & 07777, 0604u);
}

TEST_F(ConvertFolderSafetyTest, ReplacementKeepsExtendedAttributes) {
    m_folder.Write("x.log", "a\n");
    const std::string value = "kept";
    if (::setxattr(m_folder.PathOf("x.log").c_str(), "user.razidediz", value.data(), value.size(),
                   0) != 0) {
        GTEST_SKIP() << "the test folder's file system holds no user attributes";
    }
    Run({"x.log"});
    // getxattr adds no terminator. The zeroed buffer supplies it after the 4 bytes of "kept", so
    // the comparison below can build a string from it.
    char copied[16] = {};
    EXPECT_EQ(
        ::getxattr(m_folder.PathOf("x.log").c_str(), "user.razidediz", copied, sizeof(copied)), 4);
    EXPECT_EQ(std::string(copied), value);
}

TEST_F(ConvertFolderSafetyTest, SymbolicLinkStaysALinkAndItsTargetIsConverted) {
    ASSERT_EQ(::mkdir(m_folder.PathOf("elsewhere").c_str(), 0700), 0);
    m_folder.Write("elsewhere/target.txt", "a\n");
    // A relative target is resolved from the folder that holds the link, so it leads to
    // elsewhere/target.txt inside the test folder.
    ASSERT_EQ(::symlink("elsewhere/target.txt", m_folder.PathOf("link.log").c_str()), 0);
    Run({"link.log"});
    EXPECT_TRUE(S_ISLNK(ModeOf(m_folder.PathOf("link.log"))));
    EXPECT_EQ(m_folder.Read("elsewhere/target.txt"), "a\r\n\r\n");
    // Both folders are listed, since a scratch file could have been left beside the link or beside
    // its target.
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"elsewhere", "link.log"}));
    EXPECT_EQ(FileTestFolder::NamesIn(m_folder.PathOf("elsewhere")),
              std::vector<std::string>{"target.txt"});
}

TEST_F(ConvertFolderSafetyTest, FileThatStaysReadOnlyFailsWithAccessDeniedUnchanged) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may write read-only files";
    }
    FaultyFileApi files;
    // The mode 0444 set below makes the file read-only, and this fault refuses the change of
    // attributes that could lift it.
    files.FailOperation("SetAttributesOf", platform::kStatusAccessDenied);
    ScopedFileApi installed(files);
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0444), 0);
    RunFails({"x.log"}, "File access denied");
    EXPECT_EQ(m_folder.Read("x.log"), "a\n");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

TEST_F(ConvertFolderSafetyTest, FolderWithoutWriteAccessFailsBeforeAnyChange) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may write any folder";
    }
    m_folder.Write("x.log", "a\n");
    // Comes after the write, which needs a writable folder. With 0555 no name can be added or
    // renamed here, although x.log itself stays writable.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    RunFails({"x.log"}, "File access denied");
    EXPECT_EQ(m_folder.Read("x.log"), "a\n");
}

// Scratch files never harm a user's file.

TEST_F(ConvertFolderSafetyTest, ExistingScratchNamesAreLeftUntouched) {
    m_folder.Write("victim", "precious");
    m_folder.Write("temp.txt", "mine");
    // The links sit on names a scratch file might take. Creating a file through one of them would
    // overwrite "precious" in victim.
    ASSERT_EQ(::symlink("victim", m_folder.PathOf("temp-1.txt").c_str()), 0);
    ASSERT_EQ(::symlink("victim", m_folder.PathOf("temp-new.txt").c_str()), 0);
    m_folder.Write("x.log", "a\n");
    FaultyFileApi files;
    ScopedFileApi installed(files);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    EXPECT_EQ(m_folder.Read("temp.txt"), "mine");
    EXPECT_EQ(m_folder.Read("victim"), "precious");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"temp-1.txt", "temp-new.txt", "temp.txt",
                                                          "victim", "x.log"}));
    for (const FaultyFileApi::Call& call : files.Calls()) {
        if (call.operation == "CreateNewAt") {
            // The conversion picks names that contain .log or .cbr in any case, so the path is
            // lowered first: "Temp.LOG" would be caught as well.
            std::string lower = call.path;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            EXPECT_EQ(lower.find(".log"), std::string::npos) << call.path;
            EXPECT_EQ(lower.find(".cbr"), std::string::npos) << call.path;
        }
    }
}

TEST_F(ConvertFolderSafetyTest, ScratchFilesAreRemovedAfterAFailure) {
    m_folder.Write("a.log", "a\n");
    // The literal is split because a hex escape takes in all the hex digits that follow: "\x1Ab"
    // would be read as one escape and not as 0x1A and "b".
    m_folder.Write("b.log", "b\x1A"
                            "b");
    RunFails({"a.log", "b.log"}, "Data follows the end marker (0x1A) in " +
                                     m_folder.PathOf("b.log") + "; the file was not changed");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

// Bytes after an end marker.

TEST_F(ConvertFolderSafetyTest, DataAfterAnEndMarkerRefusesTheFile) {
    // A line end after the marker counts as data too, as the second and third cases show. In the
    // last one the "z" stands at offset 200 + 1 + 70000 = 70201, so a check that looks just a
    // little past the first marker would miss it.
    const std::string cases[] = {"a\x1A"
                                 "b",
                                 "\x1A\r\n", "a\r\n\x1A\x1A\x1A\n",
                                 std::string(200, 'a') + "\x1A" + std::string(70000, '\x1A') + "z"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 20)));
        m_folder.Write("x.log", bytes);
        RunFails({"x.log"}, "Data follows the end marker (0x1A) in " + m_folder.PathOf("x.log") +
                                "; the file was not changed");
        EXPECT_EQ(m_folder.Read("x.log"), bytes);
    }
}

TEST_F(ConvertFolderSafetyTest, TrailingEndMarkersAreDropped) {
    // Without its markers x.log already ends in a line end and gains nothing more, while y.log
    // becomes empty and gets a single line end.
    m_folder.Write("x.log", "a\r\n\x1A\x1A\x1A");
    m_folder.Write("y.log", "\x1A");
    Run({"x.log", "y.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n");
    EXPECT_EQ(m_folder.Read("y.log"), "\r\n");
}

// Names that are not regular files.

TEST_F(ConvertFolderSafetyTest, NamesThatAreNotRegularFilesCannotBeOpened) {
    ASSERT_EQ(::mkdir(m_folder.PathOf("dir.log").c_str(), 0700), 0);
    // A plain blocking open of a FIFO for reading waits until a writer comes, so a run that opened
    // it that way would hang here instead of failing.
    ASSERT_EQ(::mkfifo(m_folder.PathOf("fifo.log").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", m_folder.PathOf("device.log").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = m_folder.PathOf("socket.log");
    // sun_path is a small fixed array. The strict comparison leaves room for the terminator that
    // strcpy writes.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    for (const char* name : {"dir.log", "fifo.log", "device.log", "socket.log"}) {
        SCOPED_TRACE(name);
        RunFails({name}, "Cannot open file " + m_folder.PathOf(name));
    }
    ::close(sock);
}

// A second run inside a running one.

TEST_F(ConvertFolderSafetyTest, NestedRunIsRefusedAndTheRunningOneGoesOn) {
    m_folder.Write("a.log", "a\n");
    m_folder.Write("b.log", "QSO;\n");
    int refusals = 0;
    // Tries a whole run from inside the running one. The refusal is caught here so that it does
    // not pass through the outer run and end it.
    m_onPump = [&] {
        try {
            Run({"a.log", "b.log"});
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "A conversion is already running");
            ++refusals;
        }
    };
    Run({"a.log", "b.log"});
    // Every pump refuses: twice per file, around the group's flush, and any
    // that fall due meanwhile.
    EXPECT_EQ(refusals, m_pumps);
    // Two files with two pumps each, plus the two around the flush. It is a lower bound because
    // more pumps may fall due on a slow disk.
    EXPECT_GE(refusals, 4 + 2);
    EXPECT_EQ(m_folder.Read("a.log"), "a\r\n\r\n");
    EXPECT_EQ(m_folder.Read("b.log"), "QSO:\r\n\r\n");
    // Without this the next run would call the lambda again and try to nest once more.
    m_onPump = nullptr;
    Run({"a.log"}); // the flag is cleared after the run
}

// The first run ends by an exception, so this shows that the running state is given up on that way
// out too.
TEST_F(ConvertFolderSafetyTest, RunCanStartAgainAfterAFailedRun) {
    RunFails({"gone.log"}, "Cannot open file " + m_folder.PathOf("gone.log"));
    m_folder.Write("a.log", "a");
    Run({"a.log"});
    EXPECT_EQ(m_folder.Read("a.log"), "a\r\n");
}

// No path is ever truncated.

TEST_F(ConvertFolderSafetyTest, LongPathsWorkAndRefusedNamesFailWithIoError) {
    std::string relative;
    for (int level = 0; level < 8; ++level) {
        // Builds eight nested names of 60 letters, "aaa..." down to "hhh...", joined by seven
        // separators: 8 * 60 + 7 = 487 characters below the test folder. The folders are made one
        // by one, as mkdir does not create missing parents.
        relative += (level > 0 ? "/" : "") + std::string(60, static_cast<char>('a' + level));
        ASSERT_EQ(::mkdir(m_folder.PathOf(relative).c_str(), 0700), 0);
    }
    const std::string folder = m_folder.PathOf(relative);
    ASSERT_GT(folder.size(), 400u);
    // 250 + 4 = 254 bytes, just within the 255 that common Linux file systems allow for one name.
    // The refused name below has 304.
    const std::string longName = std::string(250, 'n') + ".log";
    m_folder.Write(relative + "/" + longName, "a\n");
    RunIn(folder, {longName});
    EXPECT_EQ(m_folder.Read(relative + "/" + longName), "a\r\n\r\n");

    const std::string refusedName = std::string(300, 'n') + ".log";
    try {
        RunIn(folder, {refusedName});
        FAIL() << "the run did not fail";
    } catch (const platform::IoError& error) {
        EXPECT_TRUE(platform::IsImpossibleNameStatus(error.Status()));
    }
}

} // namespace

} // namespace conversion
