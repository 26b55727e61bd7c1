/*
 * Lists and resolves real folders and compares names and statuses exactly. SetUp fills a scratch
 * folder with files, folders, links, a FIFO and a socket, then resolves its path into m_path, from
 * which the tests build their expectations. Many tests put "stale" or "kept" in the result first:
 * a success must replace it and a failure must leave it alone. The last test sorts names without
 * touching the disk.
 */
#include "platform/FolderListing.h"

#include "platform/ErrorStatus.h"
#include "platform/NameCollation.h"
#include "tests/support/FileTestFolder.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Gives an empty string if the folder cannot be read.
std::string CurrentProcessFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// A folder holding one entry of every kind a listing has to tell apart.
class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.log", "A.cbr", "c.TXT", "noext", ".hidden.log", "ro.log"}) {
            m_folder.Write(name, "x");
        }
        ::chmod(m_folder.PathOf("ro.log").c_str(), 0444);
        for (const char* name : {"sub", "Beta", ".hidden"}) {
            ASSERT_EQ(::mkdir(m_folder.PathOf(name).c_str(), 0700), 0);
        }
        ASSERT_EQ(::mkfifo(m_folder.PathOf("pipe.log").c_str(), 0600), 0);
        ASSERT_EQ(::symlink("b.log", m_folder.PathOf("link.log").c_str()), 0);
        // symlink does not check its target, so a link to nothing can be made. Relative targets
        // count from the folder that holds the link.
        ASSERT_EQ(::symlink("missing", m_folder.PathOf("dangling.log").c_str()), 0);
        ASSERT_EQ(::symlink("sub", m_folder.PathOf("linked").c_str()), 0);
        MakeSocket("sock.log");
        // If the temporary path itself runs through a link, its resolved form differs. Using that
        // form lets the tests compare whole paths.
        ASSERT_EQ(platform::ResolveFolder(m_folder.Path(), m_path), 0);
    }

    void MakeSocket(const std::string& name) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = m_folder.PathOf(name);
        // Strictly less, because strcpy also writes the closing zero byte into the fixed array.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        // bind creates the socket's entry in the folder, and the entry stays after the descriptor
        // is closed.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    FileTestFolder m_folder;
    std::string m_path;
};

TEST_F(FolderListingTest, FilesAreRegularNonHiddenSortedIgnoringCase) {
    Names names{"stale"};
    ASSERT_EQ(platform::ListFolderFiles(m_path, names), 0);
    // Links to files are files; folders, FIFOs, sockets, dangling links and
    // hidden names never show; read-only files do.
    EXPECT_EQ(names, (Names{"A.cbr", "b.log", "c.TXT", "link.log", "noext", "ro.log"}));
}

TEST_F(FolderListingTest, PackedListHoldsTheSameNamesInTheSameOrder) {
    Names names;
    ASSERT_EQ(platform::ListFolderFiles(m_path, names), 0);
    platform::PackedNames packed;
    packed.Add("stale");
    ASSERT_EQ(platform::ListFolderFiles(m_path, packed), 0);
    Names unpacked;
    for (std::size_t at = 0; at < packed.Size(); ++at) {
        unpacked.emplace_back(packed.At(at));
    }
    EXPECT_EQ(unpacked, names);
    // The list is full from the successful call, so a failure that cleared it first would show in
    // its size.
    EXPECT_EQ(platform::ListFolderFiles(m_path + "/gone", packed), platform::kStatusFileNotFound);
    EXPECT_EQ(packed.Size(), names.size()) << "a failed listing keeps the names";
}

TEST_F(FolderListingTest, SubfoldersAreNonHiddenSortedIgnoringCase) {
    Names names;
    ASSERT_EQ(platform::ListSubfolders(m_path, names), 0);
    // A link to a folder counts as a folder, just as a link to a file counts as a file.
    EXPECT_EQ(names, (Names{"Beta", "linked", "sub"}));
}

TEST_F(FolderListingTest, EmptyFolderGivesEmptyLists) {
    Names files{"stale"};
    Names folders{"stale"};
    // SetUp makes "sub" and puts nothing in it.
    ASSERT_EQ(platform::ListFolderFiles(m_path + "/sub", files), 0);
    ASSERT_EQ(platform::ListSubfolders(m_path + "/sub", folders), 0);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(folders.empty());
}

TEST_F(FolderListingTest, ListingAMissingFolderFailsAndKeepsNames) {
    Names names{"kept"};
    EXPECT_EQ(platform::ListFolderFiles(m_path + "/gone", names), platform::kStatusFileNotFound);
    // b.log exists but is a file, which gives a different status from a name that is missing.
    EXPECT_EQ(platform::ListSubfolders(m_path + "/b.log", names), platform::kStatusPathNotFound);
    EXPECT_EQ(names, Names{"kept"});
}

TEST_F(FolderListingTest, ResolvesToTheCurrentFolderForm) {
    const std::string before = CurrentProcessFolder();
    // Doubled slashes, dots and a trailing slash go away, and a link gives way to its target: both
    // "/sub/..//sub/." and "/linked" end as "/sub" under m_path. The root keeps its only slash.
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {
        {m_path, m_path},
        {m_path + "/", m_path},
        {m_path + "/sub/..//sub/.", m_path + "/sub"},
        {m_path + "/linked", m_path + "/sub"},
        {"/", "/"},
        {"/tmp/..", "/"},
        {".", before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        ASSERT_EQ(platform::ResolveFolder(c.path, folder), 0);
        EXPECT_EQ(folder, c.folder);
    }
    // Resolving must not leave the process in another folder, which would change the meaning of
    // every relative path used later.
    EXPECT_EQ(CurrentProcessFolder(), before);
}

TEST_F(FolderListingTest, ResolvingWhatIsNoFolderFailsAndKeepsTheResult) {
    // A name that leads nowhere, a dangling link and an empty path count as not found. A path that
    // ends at a file, or goes on through one, gives the other status.
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {m_path + "/gone", platform::kStatusFileNotFound},
        {m_path + "/dangling.log", platform::kStatusFileNotFound},
        {"", platform::kStatusFileNotFound},
        {m_path + "/b.log", platform::kStatusPathNotFound},
        {m_path + "/b.log/x", platform::kStatusPathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder = "kept";
        EXPECT_EQ(platform::ResolveFolder(c.path, folder), c.status);
        EXPECT_EQ(folder, "kept");
    }
}

TEST_F(FolderListingTest, FolderWithoutPermissionsCannotBeEnteredOrListed) {
    // Root passes permission checks whatever the mode, so the refusals below would not come.
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root: permission checks do not apply";
    }
    const std::string locked = m_path + "/sub";
    std::string folder = "kept";
    Names names{"kept"};

    // With no permission at all, both entering and listing are refused.
    ASSERT_EQ(::chmod(locked.c_str(), 0000), 0);
    EXPECT_EQ(platform::ResolveFolder(locked, folder), platform::kStatusAccessDenied);
    EXPECT_EQ(platform::ListFolderFiles(locked, names), platform::kStatusAccessDenied);

    // Search permission alone: it can be entered but not listed.
    ASSERT_EQ(::chmod(locked.c_str(), 0100), 0);
    EXPECT_EQ(platform::ResolveFolder(locked, folder), 0);
    EXPECT_EQ(platform::ListSubfolders(locked, names), platform::kStatusAccessDenied);
    // Holds after two refused listings, one for files and one for subfolders.
    EXPECT_EQ(names, Names{"kept"});
}

TEST(NameCollationTest, SortsIgnoringCaseWithAFixedOrderForEqualNames) {
    // "a.log" stands before "A.log" here but must come after it in the result. A sort that merely
    // ignored case and kept equal names in place would leave them as they are.
    Names names{"b.log", "a.log", "C.log", "A.log", "_x", "10", "9"};
    platform::SortNamesIgnoringCase(names);
    ASSERT_EQ(names.size(), 7u);
    // Letter case never separates a name from its alphabetical neighbours.
    const Names letters(names.end() - 4, names.end());
    // Plain byte order would put "C.log" before "a.log". The three names without a leading letter
    // must come first, but their order among themselves is left open.
    EXPECT_EQ(letters, (Names{"A.log", "a.log", "b.log", "C.log"}));
}

} // namespace
