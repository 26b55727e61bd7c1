#include "platform/FolderLock.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/Shell.h"

#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace conversion {

namespace {

using ConvertFolderCopyTest = ConversionTest;

// The converted copy, until it takes the log's place: nobody else may read
// it, it cannot be swapped for something else, and no other user can block
// or foresee its name.

// Looks at every file the run creates, at each write to it: its permission
// bits and whether it has an access control list of its own.
class CopyWatch : public FaultyFileApi {
public:
    int CreateNewAt(platform::FileHandle folder, const std::string& name,
                    platform::FileHandle& handle) override {
        const int status = FaultyFileApi::CreateNewAt(folder, name, handle);
        if (status == 0) {
            m_created.insert(handle);
        }
        return status;
    }
    int CreateUnnamedAt(platform::FileHandle folder, platform::FileHandle& handle, bool defaultAcl,
                        std::uint32_t permissions) override {
        const int status = FaultyFileApi::CreateUnnamedAt(folder, handle, defaultAcl, permissions);
        if (status == 0) {
            m_created.insert(handle);
        }
        return status;
    }
    int Write(platform::FileHandle handle, const void* data, std::size_t size) override {
        if (m_created.count(handle) != 0) {
            struct stat info {};
            ::fstat(static_cast<int>(handle), &info);
            const bool acl =
                ::fgetxattr(static_cast<int>(handle), "system.posix_acl_access", nullptr, 0) >= 0;
            m_seen.insert((info.st_mode & 07777) == 0600 && !acl ? "private" : "readable");
        }
        return FaultyFileApi::Write(handle, data, size);
    }
    int Close(platform::FileHandle handle) override {
        m_created.erase(handle);
        return FaultyFileApi::Close(handle);
    }

    std::set<std::string> m_seen;

private:
    std::set<platform::FileHandle> m_created;
};

std::string AclOf(const std::string& path) {
    std::string command = "getfacl -cp " + Quoted(path) + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        ::pclose(pipe);
    }
    return text;
}

TEST_F(ConvertFolderCopyTest, CopyIsPrivateUntilCompleteThenHasTheLogsModeAndAcl) {
    // A folder whose default ACL names another user: new files there are
    // readable by that user unless the run says otherwise.
    if (std::system(("setfacl -d -m u:nobody:rw " + Quoted(m_folder.Path())).c_str()) != 0) {
        GTEST_SKIP() << "the test folder's file system holds no access control lists";
    }
    m_folder.Write("x.log", "QSO; 1\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0640), 0);
    const std::string acl = AclOf(m_folder.PathOf("x.log"));
    ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;

    CopyWatch files;
    {
        ScopedFileApi installed(files);
        Run({"x.log"});
    }
    EXPECT_EQ(files.m_seen, std::set<std::string>{"private"});
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(AclOf(m_folder.PathOf("x.log")), acl);
}

// Gives the folder a default ACL right after the run asked whether it has
// one, and notes whether a copy of the run has an ACL when it gets its name.
class LateDefaultAcl : public FaultyFileApi {
public:
    explicit LateDefaultAcl(std::string folder) : m_folder(std::move(folder)) {}
    int FileSystemOf(platform::FileHandle folder, platform::FolderFileSystem& fileSystem) override {
        const int status = FaultyFileApi::FileSystemOf(folder, fileSystem);
        Shell("setfacl -d -m u:nobody:rw " + Quoted(m_folder));
        return status;
    }
    int LinkAt(platform::FileHandle handle, platform::FileHandle folder,
               const std::string& name) override {
        m_namedWithAcl = m_namedWithAcl || ::fgetxattr(static_cast<int>(handle),
                                                       "system.posix_acl_access", nullptr, 0) >= 0;
        return FaultyFileApi::LinkAt(handle, folder, name);
    }

    bool m_namedWithAcl = false;

private:
    std::string m_folder;
};

TEST_F(ConvertFolderCopyTest, DefaultAclThatTheFolderGetsDuringTheRunReachesNoCopy) {
    if (std::system(
            ("setfacl -m u:nobody:r " + Quoted(m_folder.Path()) + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "the test folder's file system holds no access control lists";
    }
    m_folder.Write("x.log", "QSO; 1\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0640), 0);
    const std::string acl = AclOf(m_folder.PathOf("x.log"));
    LateDefaultAcl files(m_folder.Path());
    {
        ScopedFileApi installed(files);
        Run({"x.log"});
    }
    EXPECT_FALSE(files.m_namedWithAcl) << "the folder's new default ACL came into a copy";
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(AclOf(m_folder.PathOf("x.log")), acl);
}

// Swaps the in-place copy once it has a name, before its replacement: at the
// group's flush, or right after its naming where it waited without one.
class CopySwapper : public FaultyFileApi {
public:
    explicit CopySwapper(std::string command) : m_command(std::move(command)) {}
    int CreateUnnamedAt(platform::FileHandle folder, platform::FileHandle& handle, bool defaultAcl,
                        std::uint32_t permissions) override {
        const int status = FaultyFileApi::CreateUnnamedAt(folder, handle, defaultAcl, permissions);
        m_unnamed = m_unnamed || status == 0;
        return status;
    }
    int FlushFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between) override {
        if (!m_unnamed) {
            Shell(m_command);
        }
        return FaultyFileApi::FlushFiles(handles, between);
    }
    int LinkAt(platform::FileHandle handle, platform::FileHandle folder,
               const std::string& name) override {
        const int status = FaultyFileApi::LinkAt(handle, folder, name);
        Shell(m_command);
        return status;
    }

private:
    std::string m_command;
    bool m_unnamed = false;
};

TEST_F(ConvertFolderCopyTest, CopySwappedBeforeAnInPlaceRewriteLeavesTheLogAndItsLinkAsTheyAre) {
    m_folder.Write("x.log", "QSO; 1\n");
    ASSERT_EQ(::link(m_folder.PathOf("x.log").c_str(), m_folder.PathOf("private").c_str()), 0);
    const struct {
        const char* name;
        const char* swap; // what another member of the folder puts there
    } cases[] = {
        {"forged file", "printf 'forged\\n' > f && mv f temp-new-*.txt"},
        {"FIFO", "c=$(ls temp-new-*.txt) && rm \"$c\" && mkfifo \"$c\""},
    };
    for (const auto& swap : cases) {
        SCOPED_TRACE(swap.name);
        CopySwapper files("cd " + Quoted(m_folder.Path()) + " && " + swap.swap);
        {
            ScopedFileApi installed(files);
            RunFails({"x.log"}, m_folder.PathOf("x.log") +
                                    " changed during the conversion and was left as it is");
        }
        EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\n");
        EXPECT_EQ(m_folder.Read("private"), "QSO; 1\n");
        Shell("cd " + Quoted(m_folder.Path()) + " && rm -f temp-new-*.txt");
    }
}

TEST_F(ConvertFolderCopyTest, NamesOfTheSeriesTakenByAnotherUserBlockNothing) {
    m_folder.Write("x.log", "QSO; 1\n");
    Shell("cd " + Quoted(m_folder.Path()) +
          " && touch temp.txt temp-new.txt && seq 1 999 | "
          "sed 's/.*/temp-&.txt temp-new-&.txt/' | xargs touch");
    RecordingObserver observer;
    CheckFolder(
        m_folder.Path(), NameList({"x.log"}), m_progress, [] {}, observer);
    EXPECT_TRUE(observer.m_failures.empty());
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(m_folder.Names().size(), 2001u) << "the run's own files are gone, the others stay";
}

TEST_F(ConvertFolderCopyTest, RewriteInPlaceCutShortByAKillIsRefusedNamingItsCopy) {
    m_folder.Write("x.log", "QSO; 1\r\nQSO; 2"); // cut short
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &info), 0);
    const std::string copy =
        m_folder.PathOf("temp-rewrite-" + std::to_string(info.st_ino) + ".txt");
    m_folder.Write("temp-rewrite-" + std::to_string(info.st_ino) + ".txt",
                   "QSO: 1\r\nQSO: 2\r\nQSO: 3\r\n\r\n");
    const std::string refusal =
        m_folder.PathOf("x.log") +
        " was left cut short by a run stopped while it rewrote it in place, and was left as it "
        "is: its complete converted copy is " +
        copy;

    CheckAndRunFail({"x.log"}, refusal);
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\r\nQSO; 2");
}

// Under that name, a file of a user whose word the run does not take (not
// root, the runner or the log's owner) could have been put there by anyone
// who may write the folder: refused all the same, but not called the copy.
TEST_F(ConvertFolderCopyTest, AnotherUsersFileUnderTheCopysNameIsNotVouchedForAsRoot) {
    m_folder.Write("x.log", "QSO; 1\n");
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &info), 0);
    const std::string name = "temp-rewrite-" + std::to_string(info.st_ino) + ".txt";
    m_folder.Write(name, "planted\n");
    if (::chown(m_folder.PathOf(name).c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "only root may give the file to another user";
    }
    RunFails({"x.log"}, m_folder.PathOf("x.log") + " was left as it is: " + m_folder.PathOf(name) +
                            ", the name of the copy that a run stopped while it rewrote the log "
                            "in place leaves, is another user's file; only that user can tell "
                            "whether it is such a copy");
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\n");
    EXPECT_EQ(m_folder.Read(name), "planted\n");
}

// The in-place rewrite names its copy after the log from the moment it
// truncates the log: a kill at any point after that leaves both.
class KillAtTruncation : public FaultyFileApi {
public:
    int Truncate(platform::FileHandle handle, std::uint64_t size) override {
        const int status = FaultyFileApi::Truncate(handle, size);
        m_namesAtTruncation = FileTestFolder::NamesIn(m_folder);
        return status;
    }
    std::string m_folder;
    std::vector<std::string> m_namesAtTruncation;
};

TEST_F(ConvertFolderCopyTest, InPlaceRewriteTiesItsCopyToTheLogBeforeTruncating) {
    m_folder.Write("x.log", "QSO; 1\n");
    ASSERT_EQ(::link(m_folder.PathOf("x.log").c_str(), m_folder.PathOf("private").c_str()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &info), 0);
    KillAtTruncation files;
    files.m_folder = m_folder.Path();
    {
        ScopedFileApi installed(files);
        Run({"x.log"});
    }
    const std::string tied = "temp-rewrite-" + std::to_string(info.st_ino) + ".txt";
    std::vector<std::string> atTruncation;
    for (const std::string& name : files.m_namesAtTruncation) {
        if (name == platform::FolderLock::kLockFileName) {
            continue; // held by the run throughout
        }
        if (name != "temp.txt" && !name.starts_with("temp-")) {
            atTruncation.push_back(name);
        } else if (name == tied) {
            atTruncation.push_back("the tied copy");
        }
    }
    EXPECT_EQ(atTruncation, (std::vector<std::string>{"private", "the tied copy", "x.log"}));
    EXPECT_EQ(m_folder.Read("private"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"private", "x.log"}));
}

} // namespace

} // namespace conversion
