/*
 * Checks on Windows how folders are listed and resolved, how names are sorted, how drives are
 * found and named, and how a typed path is read. The fixture's tests work on a real temporary
 * folder, and the others on literal data or on the machine's own drives. Listing and resolving
 * return a status, 0 for success, and hand their result back through an argument that a failure
 * leaves as it was. Paths and names cross the tested interface as UTF-8, also where the files were
 * made through wide names.
 */
#include "platform/FolderListing.h"
#include "platform/VolumeFolders.h"
#include "platform/Volumes.h"

#include "display/ShortenPath.h"
#include "platform/ErrorStatus.h"
#include "platform/NameCollation.h"
#include "platform/PathSeparator.h"
#include "platform/WideText.h"
#include "tests/support/FileTestFolder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Folder listing, drives and each drive's current folder through the wide API.
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// Gives each test a new folder with the same contents. m_root is its path for the file system
// calls, m_path the same path as UTF-8 for the functions under test.
class FolderListingWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = PathFromText(m_folder.Path());
        for (const wchar_t* name : {L"b.log", L"A.cbr", L"c.TXT", L"\u017c\u00f3\u0142w.log",
                                    L"hidden.log", L"system.log", L"ro.log"}) {
            std::ofstream(m_root / name) << "x";
        }
        for (const wchar_t* name : {L"sub", L"Beta", L"hidden"}) {
            fs::create_directory(m_root / name);
        }
        // Attributes come after the files and folders exist, as SetFileAttributesW needs an
        // existing name and a read-only file could not be opened for writing.
        SetAttributes(L"hidden.log", FILE_ATTRIBUTE_HIDDEN);
        SetAttributes(L"system.log", FILE_ATTRIBUTE_SYSTEM);
        SetAttributes(L"ro.log", FILE_ATTRIBUTE_READONLY);
        SetAttributes(L"hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        m_path = platform::Utf8FromWide(m_root.wstring());
    }
    void SetAttributes(const wchar_t* name, DWORD attributes) {
        ASSERT_NE(SetFileAttributesW((m_root / name).c_str(), attributes), 0);
    }

    FileTestFolder m_folder;
    fs::path m_root;
    std::string m_path;
};

TEST_F(FolderListingWindowsTest, FilesAreNeitherHiddenNorSystemSortedIgnoringCase) {
    // The entry put in beforehand must be gone afterwards: a successful listing replaces the
    // contents and does not append to them.
    Names names{"stale"};
    ASSERT_EQ(platform::ListFolderFiles(m_path, names), 0);
    EXPECT_EQ(names, (Names{"A.cbr", "b.log", "c.TXT", "ro.log", "\xc5\xbc\xc3\xb3\xc5\x82w.log"}));
}

TEST_F(FolderListingWindowsTest, SubfoldersAreNotHiddenSortedIgnoringCase) {
    Names names;
    ASSERT_EQ(platform::ListSubfolders(m_path, names), 0);
    EXPECT_EQ(names, (Names{"Beta", "sub"}));
}

TEST_F(FolderListingWindowsTest, MissingFolderFailsWithTheSystemsCodeAndKeepsNames) {
    Names names{"kept"};
    EXPECT_EQ(platform::ListFolderFiles(m_path + "\\gone", names), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(names, Names{"kept"});
}

TEST_F(FolderListingWindowsTest, ResolvesToTheCurrentFolderForm) {
    struct Case {
        std::string path;
        std::string folder;
    };
    // One form for each folder: no backslash at the end except at a root, ".." folded away,
    // slashes turned into backslashes and the drive letter in upper case. So "c:\windows\.."
    // becomes "C:\".
    const Case cases[] = {
        {m_path, m_path},
        {m_path + "\\", m_path},
        {m_path + "\\sub\\..\\Beta", m_path + "\\Beta"},
        {m_path + "/sub", m_path + "\\sub"},
        {"C:\\", "C:\\"},
        {"c:\\windows\\..", "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        ASSERT_EQ(platform::ResolveFolder(c.path, folder), 0);
        EXPECT_EQ(folder, c.folder);
    }
}

TEST_F(FolderListingWindowsTest, ResolvingWhatIsNoFolderFailsAndKeepsTheResult) {
    struct Case {
        std::string path;
        int status;
    };
    // A missing last name differs from a missing parent: "gone" is a file not found, "gone\deeper"
    // a path not found. An existing file given as a folder counts as a path not found too.
    const Case cases[] = {
        {m_path + "\\gone", platform::kStatusFileNotFound},
        {m_path + "\\gone\\deeper", platform::kStatusPathNotFound},
        {m_path + "\\b.log", platform::kStatusPathNotFound},
        {"", platform::kStatusFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder = "kept";
        EXPECT_EQ(platform::ResolveFolder(c.path, folder), c.status);
        EXPECT_EQ(folder, "kept");
    }
}

// What the folder selection window hands over: the folder as the system
// reports it, shortened at the system's separator.
TEST_F(FolderListingWindowsTest, ResolvedFolderIsShortenedAtBackslashes) {
    // The eight names have 57 characters and their separators 8, so this part alone fills the 65
    // allowed below. With the root in front the path is too long wherever the temporary folder
    // lies, and shortening must happen.
    fs::path deep = m_root;
    for (const char* name : {"Radio", "Contest logs", "2004", "Spring", "Phone", "Final",
                             "Ready for judge", "Ready"}) {
        deep /= name;
    }
    fs::create_directories(deep);
    std::string folder;
    ASSERT_EQ(platform::ResolveFolder(platform::Utf8FromWide(deep.wstring()), folder), 0);
    const std::string shown = display::ShortenPath(folder, 65, platform::PathSeparator());
    SCOPED_TRACE(folder);
    EXPECT_LE(shown.size(), 65u);
    EXPECT_EQ(shown.substr(0, 3), folder.substr(0, 3)) << "the drive stays";
    EXPECT_NE(shown.find("\\...\\"), std::string::npos);
    // Six characters are the backslash and "Ready", so the last folder must be there whole, and
    // not the end of a longer name.
    EXPECT_EQ(shown.substr(shown.size() - 6), "\\Ready");
    EXPECT_EQ(shown.find('/'), std::string::npos);
}

TEST(NameCollationWindowsTest, ExplorersOrderIgnoringCaseWithNumbersByValue) {
    // By plain text "10.log" would come before "9.log", as '1' is less than '9'; by value 9 comes
    // first. "A.log" and "a.log" differ only in case, so their bytes decide, and 'A' is the lower.
    Names names{"b.log", "A.log", "10.log", "9.log", "a.log", "\xc5\xbc.log", "z.log"};
    platform::SortNamesIgnoringCase(names);
    // Equal names ignoring case keep a fixed order, by their bytes.
    EXPECT_EQ(names,
              (Names{"9.log", "10.log", "A.log", "a.log", "b.log", "z.log", "\xc5\xbc.log"}));
}

TEST(VolumesWindowsTest, DrivesAreRootsInLetterOrder) {
    const std::vector<platform::Volume> volumes = platform::ListVolumes();
    ASSERT_FALSE(volumes.empty());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(volumes[i].mountPoint);
        ASSERT_EQ(volumes[i].mountPoint.size(), 3u);
        EXPECT_EQ(volumes[i].mountPoint.substr(1), ":\\");
        if (i > 0) {
            // Strictly less, so a drive listed twice fails as well as one out of order.
            EXPECT_LT(volumes[i - 1].mountPoint, volumes[i].mountPoint);
        }
    }
    // The result is an index into the list, or -1 for no match, so this needs a machine with a
    // drive C.
    EXPECT_GE(platform::FindVolume(volumes, "C:\\"), 0);
}

TEST(VolumesWindowsTest, FolderBelongsToTheDriveOfItsLetterInEitherCase) {
    const std::vector<platform::Volume> volumes{{"C:\\", "System"}, {"D:\\", ""}};
    EXPECT_EQ(platform::FindVolume(volumes, "C:\\logs"), 0);
    EXPECT_EQ(platform::FindVolume(volumes, "d:\\logs\\2004"), 1);
    EXPECT_EQ(platform::FindVolume(volumes, "D:\\"), 1);
    // No entry has this letter, and neither a network path nor an empty one starts with a drive
    // letter, so all three give -1.
    EXPECT_EQ(platform::FindVolume(volumes, "E:\\logs"), -1);
    EXPECT_EQ(platform::FindVolume(volumes, "\\\\server\\share\\logs"), -1);
    EXPECT_EQ(platform::FindVolume(volumes, ""), -1);
}

TEST(VolumesWindowsTest, DriveChooserNamesADriveByItsLowerCaseLetter) {
    EXPECT_EQ(platform::VolumeName({"C:\\", "System"}), "c:");
    EXPECT_EQ(platform::VolumeName({"D:\\", ""}), "d:");
}

TEST(VolumeFoldersWindowsTest, EachDriveKeepsItsOwnCurrentFolder) {
    // The record is kept outside the object and outlives it, so the first check needs a drive Y
    // that nothing in this process has entered before. X is never recorded, which shows that
    // recording one drive leaves another at its root.
    platform::VolumeFolders folders;
    // A drive never entered is entered at its root.
    EXPECT_EQ(folders.CurrentFolderOf("Y:\\"), "Y:\\");
    folders.Record("Y:\\", "Y:\\logs\\2004");
    EXPECT_EQ(folders.CurrentFolderOf("Y:\\"), "Y:\\logs\\2004");
    // The system's own bookkeeping: a new instance sees the same.
    EXPECT_EQ(platform::VolumeFolders().CurrentFolderOf("Y:\\"), "Y:\\logs\\2004");
    EXPECT_EQ(folders.CurrentFolderOf("X:\\"), "X:\\");
}

} // namespace

// A path typed in the folder selection window, read from the folder open
// there.
TEST(PathFromTest, ReadsARelativePathFromTheOpenFolderOnItsDrive) {
    struct Case {
        const char* folder;
        const char* typed;
        const char* path;
    };
    // The path is only joined, not resolved: "..\x" keeps its dots. A leading backslash starts
    // from the root of the open folder, which is "C:" or, on a network path, "\\server\share".
    // "c:2024" is read from the open folder because the drive is the same in either case, but
    // "D:2024" stays as typed, since a folder on C says nothing about where D stands.
    const Case cases[] = {
        {"C:\\logs", "D:\\other", "D:\\other"},
        {"C:\\logs", "2024", "C:\\logs\\2024"},
        {"C:\\", "logs", "C:\\logs"},
        {"C:\\logs", "..\\x", "C:\\logs\\..\\x"},
        {"C:\\logs", "\\x", "C:\\x"},
        {"C:\\logs", "c:2024", "C:\\logs\\2024"},
        {"C:\\logs", "D:2024", "D:2024"},
        {"C:\\logs", "\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\logs", "\\x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\logs", "2024", "\\\\server\\share\\logs\\2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.typed);
        EXPECT_EQ(platform::PathFrom(c.folder, c.typed), c.path);
    }
}
