#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"

#include <sys/stat.h>

namespace conversion {

// The run's cases that depend on POSIX: the read-only bit as the owner's
// write permission, and "/" as the root whose paths carry a doubled
// separator. ConvertFolderWindowsTest.cpp holds their Windows forms.
namespace {

using ConvertFolderPosixTest = ConversionTest;

TEST_F(ConvertFolderPosixTest, ReadOnlyFileIsConvertedAndStaysWritable) {
    m_folder.Write("x.log", "a\n");
    ASSERT_EQ(::chmod(m_folder.PathOf("x.log").c_str(), 0440), 0);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ConvertFolderPosixTest, RootFolderPathsCarryADoubledSeparator) {
    // The run believes it works on "/"; the backend maps "//" into the
    // temporary folder and records what the run asked for.
    FaultyFileApi files;
    files.MapPaths([this](const std::string& path) {
        return path.rfind("//", 0) == 0 ? m_folder.Path() + path.substr(1) : path;
    });
    ScopedFileApi installed(files);
    m_folder.Write("x.log", "a\n");
    try {
        RunIn("/", {"x.log", "gone.log"});
        FAIL() << "the run did not fail";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot open file //gone.log");
    }
    EXPECT_EQ(m_folder.Read("x.log"), "a\r\n\r\n");
    // Paths keep the doubled separator; calls on a name in the folder opened
    // by that path name the plain name.
    for (const FaultyFileApi::Call& call : files.Calls()) {
        SCOPED_TRACE(call.operation);
        if (call.operation.ends_with("At")) {
            EXPECT_EQ(call.path.find('/'), std::string::npos) << call.path;
        } else {
            EXPECT_TRUE(call.path.empty() || call.path.rfind("//", 0) == 0) << call.path;
        }
    }
    EXPECT_EQ(files.Calls()[0].operation, "OpenFolder");
    EXPECT_EQ(files.Calls()[0].path, "//");
    bool scratchUsed = false;
    for (const FaultyFileApi::Call& call : files.Calls()) {
        scratchUsed = scratchUsed || (call.operation == "CreateNewAt" && call.path == "temp.txt");
    }
    EXPECT_TRUE(scratchUsed);
}

TEST_F(ConvertFolderPosixTest, FileWhoseBytesAreRightIsLeftAlone) {
    m_folder.Write("x.log", "QSO: 1\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &before), 0);
    FaultyFileApi files;
    ScopedFileApi installed(files);
    Run({"x.log"});
    struct stat after {};
    ASSERT_EQ(::stat(m_folder.PathOf("x.log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(files.CountOf("CreateNewAt"), 1) << "the scratch file only";
    EXPECT_EQ(files.CountOf("RenameAt"), 0);
}

// The copies that a run stopped in a rewrite in place leaves are looked for
// in one listing of the folder, not by a look per log (Windows, which lists
// no folder by its handle, looks name by name).
TEST_F(ConvertFolderPosixTest, CutShortRewritesAreLookedForInOneListingOfTheFolder) {
    for (const char* name : {"a.log", "b.log", "c.log"}) {
        m_folder.Write(name, "QSO; 1\n");
    }
    FaultyFileApi files;
    {
        ScopedFileApi installed(files);
        RunIn(m_folder.Path(), {"a.log", "b.log", "c.log"});
    }
    EXPECT_EQ(files.CountOf("ListAt"), 1);
    for (const FaultyFileApi::Call& call : files.Calls()) {
        EXPECT_FALSE(call.operation == "StatusAt" && call.path.starts_with("temp-rewrite-"))
            << call.path;
    }
    EXPECT_EQ(m_folder.Read("c.log"), "QSO: 1\r\n\r\n");
}

} // namespace

} // namespace conversion
