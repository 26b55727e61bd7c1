#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace conversion {

namespace {

using ReplacementTest = ConversionTest;

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

bool HasAccessAcl(const std::string& path) {
    return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// Where a rename would lose something, the file is rewritten in place: the
// same inode, so its other names, owner and ACLs stay.
TEST_F(ReplacementTest, HardLinkedFileIsRewrittenInPlaceAndEveryNameSeesTheConversion) {
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::link(m_folder.PathOf("x.log").c_str(), m_folder.PathOf("other").c_str()), 0);
    const ino_t inode = StatOf(m_folder.PathOf("x.log")).st_ino;
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    EXPECT_EQ(m_folder.Read("other"), "a\r\n\r\n");
    EXPECT_EQ(StatOf(m_folder.PathOf("x.log")).st_ino, inode);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"other", "x.log"}));
}

// A listed name of a file whose replacement still waits in the run's group
// (another hard link to it, a link to it): the group goes into place first, so
// the run neither breaks its own read lease nor converts the file twice, and
// the second name finds the file converted.
struct SecondName {
    const char* m_kind;
    int (*m_make)(const char* target, const char* name);
};

void PrintTo(const SecondName& name, std::ostream* out) {
    *out << name.m_kind;
}

class SecondNameTest : public ConversionTest, public ::testing::WithParamInterface<SecondName> {};

TEST_P(SecondNameTest, OfAFileWaitingForItsReplacementFindsItConverted) {
    m_folder.Write("a.log", "QSO; 1\n");
    ASSERT_EQ(GetParam().m_make(m_folder.PathOf("a.log").c_str(), m_folder.PathOf("b.log").c_str()),
              0);
    RecordingObserver observer;
    ConvertFolder(
        m_folder.Path(), NameList({"a.log", "b.log"}), m_progress, [] {}, &observer);
    EXPECT_EQ(m_folder.Read("a.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(m_folder.Read("b.log"), "QSO: 1\r\n\r\n");
    ASSERT_EQ(observer.m_done.size(), 2u);
    EXPECT_EQ(observer.m_done[0].m_name, "a.log");
    EXPECT_TRUE(observer.m_done[0].m_report.BytesChange());
    EXPECT_EQ(observer.m_done[1].m_name, "b.log");
    EXPECT_FALSE(observer.m_done[1].m_report.Changes());
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

INSTANTIATE_TEST_SUITE_P(ReplacementTest, SecondNameTest,
                         ::testing::Values(SecondName{"HardLink", &::link},
                                           SecondName{"SymbolicLink", &::symlink}),
                         [](const auto& info) { return std::string(info.param.m_kind); });

TEST_F(ReplacementTest, FolderDefaultAclIsNotPickedUpByAFileWithoutAcl) {
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0660), 0);
    const std::string setfacl = "setfacl -d -m u:nobody:rwx '" + m_folder.Path() + "' 2>/dev/null";
    if (std::system(setfacl.c_str()) != 0) {
        GTEST_SKIP() << "the test folder's file system holds no ACLs (or setfacl is missing)";
    }
    ASSERT_FALSE(HasAccessAcl(m_folder.PathOf("x.log")));
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    EXPECT_FALSE(HasAccessAcl(m_folder.PathOf("x.log"))) << "the folder's default ACL came in";
    EXPECT_EQ(StatOf(m_folder.PathOf("x.log")).st_mode & 07777, 0660u);
}

TEST_F(ReplacementTest, LinkIntoAFolderThatMayNotBeWrittenIsConvertedInPlace) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "root may write any folder";
    }
    ASSERT_EQ(::mkdir(m_folder.PathOf("locked").c_str(), 0700), 0);
    m_folder.Write("locked/target", "QSO; 1\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("locked").c_str(), 0555), 0);
    ASSERT_EQ(::symlink("locked/target", m_folder.PathOf("x.log").c_str()), 0);
    RecordingObserver predicted;
    CheckFolder(
        m_folder.Path(), NameList({"x.log"}), m_progress, [] {}, predicted);
    EXPECT_TRUE(predicted.m_failures.empty()) << "the check predicts the conversion";
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("locked/target"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(FileTestFolder::NamesIn(m_folder.PathOf("locked")),
              std::vector<std::string>{"target"});
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"locked", "x.log"}));
    ASSERT_EQ(::chmod(m_folder.PathOf("locked").c_str(), 0700), 0);
}

// Reads (or, with `set`, sets) the chattr flags of a file or folder; whether
// the call was granted (root for some flags, a file system that has them).
bool FileFlags(const std::string& path, int& flags, bool set) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool granted =
        fd >= 0 && ::ioctl(fd, set ? FS_IOC_SETFLAGS : FS_IOC_GETFLAGS, &flags) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return granted;
}

// The flags that chattr gives a log (no access times, no dump, synchronous
// writes) stay with it: the copy that replaces it takes them.
TEST_F(ReplacementTest, FileFlagsOfALogStay) {
    m_folder.Write("x.log", "QSO; 1\n");
    constexpr int kFlags = FS_NOATIME_FL | FS_NODUMP_FL | FS_SYNC_FL;
    int flags = 0;
    if (!FileFlags(m_folder.PathOf("x.log"), flags, false) ||
        (flags |= kFlags, !FileFlags(m_folder.PathOf("x.log"), flags, true))) {
        GTEST_SKIP() << "the test folder's file system keeps no such flags";
    }
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    int after = 0;
    ASSERT_TRUE(FileFlags(m_folder.PathOf("x.log"), after, false));
    EXPECT_EQ(after & kFlags, kFlags);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

// Adds the append-only flag to a folder or file (chattr +a) for the test's
// length, and gives it back its own flags after; whether it could (root, and
// a file system with such flags).
class AppendOnlyFlag {
public:
    explicit AppendOnlyFlag(std::string path) : m_path(std::move(path)) {
        int flags = 0;
        m_set = FileFlags(m_path, m_before, false) &&
                (flags = m_before | FS_APPEND_FL, FileFlags(m_path, flags, true));
    }
    ~AppendOnlyFlag() {
        if (m_set) {
            FileFlags(m_path, m_before, true);
        }
    }
    AppendOnlyFlag(const AppendOnlyFlag&) = delete;
    AppendOnlyFlag& operator=(const AppendOnlyFlag&) = delete;
    bool IsSet() const { return m_set; }

private:
    std::string m_path;
    int m_before = 0;
    bool m_set = false;
};

// A file made in an append-only folder could never be renamed or deleted:
// the run makes none there, and says so of a log in the folder itself (the
// check predicting it), while a log that a link leads to in such a folder is
// rewritten in place from a copy beside the scratch file.
TEST_F(ReplacementTest, FolderThatKeepsEveryFileMadeInItGetsNoneAsRoot) {
    m_folder.Write("a.log", "QSO; 1\n");
    ASSERT_EQ(::mkdir(m_folder.PathOf("kept").c_str(), 0755), 0);
    m_folder.Write("kept/target", "QSO; 2\n");
    ASSERT_EQ(::symlink("kept/target", m_folder.PathOf("b.log").c_str()), 0);
    {
        AppendOnlyFlag kept(m_folder.PathOf("kept"));
        if (!kept.IsSet()) {
            GTEST_SKIP() << "no append-only folder here: needs root and a file system with flags";
        }
        RecordingObserver predicted;
        CheckFolder(
            m_folder.Path(), NameList({"a.log", "b.log"}), m_progress, [] {}, predicted);
        EXPECT_TRUE(predicted.m_failures.empty());
        Run({"a.log", "b.log"});
        EXPECT_EQ(m_folder.Read("kept/target"), "QSO: 2\r\n\r\n");
        EXPECT_EQ(FileTestFolder::NamesIn(m_folder.PathOf("kept")),
                  std::vector<std::string>{"target"});
    }
    m_folder.Write("c.log", "QSO; 3\n");
    const std::vector<std::string> names = m_folder.Names();
    AppendOnlyFlag folder(m_folder.Path());
    ASSERT_TRUE(folder.IsSet());
    const std::string refusal =
        m_folder.PathOf("c.log") +
        " was left as it is: its folder lets no file be renamed or deleted (append-only or "
        "immutable), so the conversion makes no file there";
    CheckAndRunFail({"c.log"}, refusal);
    EXPECT_EQ(m_folder.Read("c.log"), "QSO; 3\n");
    EXPECT_EQ(m_folder.Names(), names);
}

// An append-only log may be written only at its end: its write test fails,
// and the check, whose look at its permissions passes, says so too.
TEST_F(ReplacementTest, AppendOnlyLogIsRefusedAsTheCheckSaysAsRoot) {
    m_folder.Write("x.log", "QSO; 1\n");
    AppendOnlyFlag log(m_folder.PathOf("x.log"));
    if (!log.IsSet()) {
        GTEST_SKIP() << "no append-only file here: needs root and a file system with flags";
    }
    CheckAndRunFail({"x.log"}, "File access denied");
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\n");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

// Another user's writable log, converted by a user who may not give it away,
// and a log in a sticky shared folder: these need root to set up; the run
// itself goes on as "nobody", in a child process.
class OtherOwnerTest : public ConversionTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "files of another owner take root to make";
        }
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        m_nobody = *nobody;
        ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0);
    }
    // Converts `name` as nobody; exits 0 when that works.
    void ConvertAsNobody(const std::string& name) {
        EXPECT_EXIT(
            {
                if (::setgid(m_nobody.pw_gid) != 0 || ::setuid(m_nobody.pw_uid) != 0) {
                    std::exit(10);
                }
                RecordedProgress progress;
                try {
                    ConvertFolder(m_folder.Path(), NameList({name}), progress, [] {});
                } catch (...) {
                    std::exit(11);
                }
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
    passwd m_nobody{};
};

TEST_F(OtherOwnerTest, AnotherUsersWritableLogKeepsItsOwnerAsRoot) {
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0666), 0);
    ASSERT_EQ(::chown(m_folder.PathOf("x.log").c_str(), 1, 1), 0); // daemon:daemon
    ConvertAsNobody("x.log");
    const struct stat info = StatOf(m_folder.PathOf("x.log"));
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    EXPECT_EQ(info.st_uid, 1u);
    EXPECT_EQ(info.st_gid, 1u);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

TEST_F(OtherOwnerTest, WritableLogInAStickySharedFolderIsConvertedAsRoot) {
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 01777), 0);
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0666), 0);
    ConvertAsNobody("x.log"); // the file is root's, the folder too: no rename
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    EXPECT_EQ(StatOf(m_folder.PathOf("x.log")).st_uid, 0u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

} // namespace

} // namespace conversion
