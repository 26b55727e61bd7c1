#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace conversion {

namespace {

// Links of another owner can only be planted by root: these cases run in the
// root step of CI (the test names end in AsRoot) and skip elsewhere.
class LinkTrustTest : public ConversionTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "planting a link of another owner takes root";
        }
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        m_other = nobody->pw_uid;
        m_otherGroup = nobody->pw_gid;
        ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0); // others may write here
        m_folder.Write("secret", "root only\n");
        ASSERT_EQ(::chmod(m_folder.PathOf("secret").c_str(), 0400), 0);
    }
    void Own(const std::string& name, bool link = false) const {
        const std::string path = m_folder.PathOf(name);
        ASSERT_EQ(link ? ::lchown(path.c_str(), m_other, m_otherGroup)
                       : ::chown(path.c_str(), m_other, m_otherGroup),
                  0);
    }
    mode_t ModeOf(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::stat(m_folder.PathOf(name).c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    uid_t m_other = 0;
    gid_t m_otherGroup = 0;
};

TEST_F(LinkTrustTest, LinkOfAnotherUserIsNotFollowedAsRoot) {
    ASSERT_EQ(::symlink("secret", m_folder.PathOf("evil.log").c_str()), 0);
    Own("evil.log", true);
    const std::string refusal =
        m_folder.PathOf("evil.log") +
        " is a symbolic link of another user (not root, you or the owner of its target); it was "
        "not followed and nothing was changed";

    CheckAndRunFail({"evil.log"}, refusal);
    EXPECT_EQ(m_folder.Read("secret"), "root only\n");
    EXPECT_EQ(ModeOf("secret"), 0400u);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"evil.log", "secret"}));
}

// The link's owner must own the file it leads to: owning the folder that holds
// the link is not enough, or a user's folder would make root rewrite a file
// that the user may not even read.
TEST_F(LinkTrustTest, LinksAreFollowedOnlyForTheTargetsOwnerAsRoot) {
    struct TrustCase {
        const char* m_what;
        bool m_targetOwned; // the target belongs to the link's owner
        bool m_folderOwned; // the link lies in a folder of the link's owner
        bool m_followed;
    };
    const TrustCase cases[] = {
        {"the target's owner", true, false, true},
        {"the target's and the folder's owner", true, true, true},
        {"the folder's owner only", false, true, false},
    };
    ASSERT_EQ(::mkdir(m_folder.PathOf("rootonly").c_str(), 0700), 0);
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        const std::string folder = c.m_folderOwned ? "theirs/" : "";
        if (c.m_folderOwned) {
            ASSERT_EQ(::mkdir(m_folder.PathOf("theirs").c_str(), 0755), 0);
            Own("theirs");
        }
        // A target that is not theirs lies where they may not even look.
        const std::string target = c.m_targetOwned ? "target" : "rootonly/target";
        m_folder.Write(target, "a\n");
        if (c.m_targetOwned) {
            Own(target);
        }
        const std::string link = folder + "x.log";
        ASSERT_EQ(::symlink(m_folder.PathOf(target).c_str(), m_folder.PathOf(link).c_str()), 0);
        Own(link, true);
        const std::string runFolder = m_folder.PathOf(c.m_folderOwned ? "theirs" : "");

        if (c.m_followed) {
            RunIn(runFolder, {"x.log"});
            EXPECT_EQ(m_folder.Read(target), "a\r\n\r\n");
        } else {
            RecordingObserver observer;
            CheckFolder(
                runFolder, NameList({"x.log"}), m_progress, [] {}, observer);
            ASSERT_EQ(observer.m_failures.size(), 1u);
            EXPECT_NE(
                observer.m_failures.front().m_message.find(" is a symbolic link of another user"),
                std::string::npos);
            try {
                ConvertFolder(runFolder, NameList({"x.log"}), m_progress, [] {});
                ADD_FAILURE() << "the link was followed";
            } catch (const std::exception& failure) {
                EXPECT_EQ(std::string(failure.what()), observer.m_failures.front().m_message);
            }
            EXPECT_EQ(m_folder.Read(target), "a\n");
        }
        EXPECT_EQ(m_folder.Read("secret"), "root only\n");
        ASSERT_EQ(::unlink(m_folder.PathOf(link).c_str()), 0);
        ASSERT_EQ(::unlink(m_folder.PathOf(target).c_str()), 0);
        if (c.m_folderOwned) {
            ASSERT_EQ(::rmdir(m_folder.PathOf("theirs").c_str()), 0);
        }
    }
}

} // namespace

} // namespace conversion
