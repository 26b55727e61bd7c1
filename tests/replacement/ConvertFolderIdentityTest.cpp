/*
 * Swaps a log, or moves its whole folder, by shell command in the middle of a conversion, and
 * checks what the run leaves on disk. The command is set up before the run starts and fires from
 * inside it, either at an event pump or at the flush that precedes the renames. Where the log was
 * swapped, the run must fail and both the old and the new file must survive.
 */
#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

namespace conversion {

namespace {

bool IsLink(const std::string& path) {
    // lstat looks at the name itself; stat would follow the link and report on its target instead.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class IdentityTest : public ConversionTest {
protected:
    void SetUp() override {
        m_folder.Write("x.log", "mine\n");
        m_folder.Write("secret", "not yours\n");
    }
    std::string Changed() const {
        return m_folder.PathOf("x.log") + " changed during the conversion and was left as it is";
    }
    // After the readability check of the file (the run's second event pump).
    void AfterTheCheck(const std::string& command) {
        m_onPump = [this, command] {
            if (m_pumps == 2) {
                Shell(command);
            }
        };
    }
};

TEST_F(IdentityTest, FileSwappedForALinkDuringTheRunIsLeftAsItIs) {
    AfterTheCheck("cd " + Quoted(m_folder.Path()) + " && mv x.log x.old && ln -s secret x.log");
    RunFails({"x.log"}, Changed());
    EXPECT_EQ(m_folder.Read("secret"), "not yours\n");
    EXPECT_EQ(m_folder.Read("x.old"), "mine\n");
    EXPECT_TRUE(IsLink(m_folder.PathOf("x.log")));
    // The exact list also shows that no temporary copy stays behind.
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"secret", "x.log", "x.old"}));
}

TEST_F(IdentityTest, FileSwappedForAFifoDuringTheRunIsLeftAsItIsAndNothingBlocks) {
    AfterTheCheck("cd " + Quoted(m_folder.Path()) + " && mv x.log x.old && mkfifo x.log");
    RunFails({"x.log"}, Changed());
    EXPECT_EQ(m_folder.Read("x.old"), "mine\n");
    // x.log is checked by name only, since opening a FIFO for reading would wait for a writer.
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"secret", "x.log", "x.old"}));
}

// Swaps the file right before the renames of its group.
class SwappingFiles : public FaultyFileApi {
public:
    explicit SwappingFiles(std::string command) : m_command(std::move(command)) {}
    int FlushFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between) override {
        // The swap must come before the real flush, so that the renames after it meet the new
        // file.
        Shell(m_command);
        return FaultyFileApi::FlushFiles(handles, between);
    }

private:
    std::string m_command;
};

TEST_F(IdentityTest, FileReplacedRightBeforeItsReplacementIsLeftAsItIs) {
    SwappingFiles files("cd " + Quoted(m_folder.Path()) +
                        " && mv x.log x.old && printf 'new\\n' > x.log");
    // Declared after `files`, so it is destroyed first, while the object it was given still
    // exists.
    ScopedFileApi installed(files);
    RunFails({"x.log"}, Changed());
    EXPECT_EQ(m_folder.Read("x.log"), "new\n");
    EXPECT_EQ(m_folder.Read("x.old"), "mine\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"secret", "x.log", "x.old"}));
}

TEST_F(IdentityTest, RenamingTheFolderDuringTheRunRedirectsNothing) {
    m_folder.Write("y.log", "yours\n");
    const std::string moved = m_folder.Path() + "-moved";
    AfterTheCheck("mv " + Quoted(m_folder.Path()) + " " + Quoted(moved));
    Run({"x.log", "y.log"});
    // The run went on in the folder it had opened, under its new name.
    Shell("mv " + Quoted(moved) + " " + Quoted(m_folder.Path()));
    // Read only after the folder is moved back, because m_folder still builds paths from the old
    // name.
    EXPECT_EQ(m_folder.Read("x.log"), "mine\r\n\r\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"secret", "x.log", "y.log"}));
}

} // namespace

} // namespace conversion
