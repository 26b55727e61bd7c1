/*
 * Checks the folder, file and drive lists against real folders and made-up volumes, with recording
 * views standing in for the widgets. The ListsTest fixture builds a small tree on disk, and its
 * tests move a list through that tree, then compare the list's own state, what the view received
 * and how often the change callback ran. The drive tests need no tree, because they hand the list
 * its volumes through a source function. Callbacks count into local variables, so they must not be
 * called after those locals are gone.
 */
#include "gui/DriveList.h"
#include "gui/FileList.h"
#include "gui/FolderList.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/PathSeparator.h"
#include "tests/gui/RecordingViews.h"
#include "tests/support/FileTestFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A folder tree:  Alpha/ (inner/)  beta/  Gamma/   b.log  A.cbr  c.txt
class ListsTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may add or delete entries without affecting the others. The
    // folder names mix upper and lower case because a plain byte order would put "Gamma" before
    // "beta", which makes the case-insensitive order visible.
    void SetUp() override {
        for (const char* folder : {"Alpha", "beta", "Gamma"}) {
            std::filesystem::create_directory(PathFromText(m_tree.PathOf(folder)));
        }
        std::filesystem::create_directory(PathFromText(m_tree.PathOf("Alpha") + Sep() + "inner"));
        for (const char* file : {"b.log", "A.cbr", "c.txt"}) {
            m_tree.Write(file, "x\n");
        }
        // The lists are compared with the resolved name, which can differ from the path the tree
        // was created under. A failure here is fatal and keeps the test body from running with an
        // empty m_root.
        ASSERT_EQ(platform::ResolveFolder(m_tree.Path(), m_root), 0);
        // Keeps everything up to and including the first separator: "/tmp/t" gives "/", and
        // "C:\Temp\t" gives "C:\".
        m_drive = m_root.substr(0, m_root.find(platform::PathSeparator()) + 1);
    }

    static std::string Sep() { return std::string(1, platform::PathSeparator()); }
    std::string Under(const std::string& name) const { return m_root + Sep() + name; }

    // Reduces items to their names in row order, so that whole lists can be compared and printed
    // on failure.
    static Names TextsOf(const std::vector<gui::FolderItem>& items) {
        Names texts;
        for (const gui::FolderItem& item : items) {
            texts.push_back(item.name);
        }
        return texts;
    }

    FileTestFolder m_tree;
    std::string m_root;  // the tree as the system names it
    std::string m_drive; // the root of its drive ("/", "C:\")
};

TEST_F(ListsTest, FolderListShowsTheWayDownThenTheSubfoldersIgnoringCase) {
    RecordingFolders view;
    gui::FolderList folders;
    folders.SetView(&view);
    folders.SetVolumes({{m_drive, "system"}});
    int changes = 0;
    folders.SetOnChange([&changes] { ++changes; });

    folders.SetDirectory(m_root);

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(folders.Directory(), m_root);
    EXPECT_EQ(folders.Drive(), m_drive);
    const std::vector<gui::FolderItem>& items = folders.Items();
    EXPECT_EQ(TextsOf(view.items), TextsOf(items));
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items.front().path, m_drive);
    EXPECT_EQ(items.front().name, m_drive);
    EXPECT_EQ(items.front().level, 0);
    const int current = view.currentRow;
    // The three subfolders close the list, so the current folder is fourth from the end. For a
    // root of "/tmp/t" the rows are the drive, tmp, t, Alpha, beta and Gamma: six items, current
    // row 2. The check is fatal because the row is used as an index and iterator offset below.
    ASSERT_EQ(current, static_cast<int>(items.size()) - 4);
    EXPECT_EQ(items[static_cast<std::size_t>(current)].path, m_root);
    const Names texts = TextsOf(items);
    const Names subfolders(texts.begin() + current + 1, texts.end());
    EXPECT_EQ(subfolders, (Names{"Alpha", "beta", "Gamma"}));
    for (std::size_t row = 0; row < items.size(); ++row) {
        SCOPED_TRACE(items[row].path);
        // Rows down to the current folder are open and each lies one level deeper; the subfolders
        // are closed and share the next level. With current row 2 the levels run 0, 1, 2, 3, 3, 3.
        EXPECT_EQ(items[row].open, static_cast<int>(row) <= current);
        EXPECT_EQ(items[row].level, static_cast<int>(row) <= current ? static_cast<int>(row)
                                                                     : current + 1);
    }
}

TEST_F(ListsTest, OpeningAnItemEntersItsFolderAndTheCurrentOneChangesNothing) {
    RecordingFolders view;
    gui::FolderList folders;
    folders.SetView(&view);
    folders.SetDirectory(m_root);
    const int current = view.currentRow;
    struct Case {
        const char* what;
        int row;
        std::string entered;
        bool signalled;
    };
    // Rows are relative to the list as shown for m_root, so current + 1 is "Alpha", the first
    // subfolder. Rows outside the items, including -1, must be ignored without an exception.
    const Case cases[] = {
        {"the current folder", current, m_root, false},
        {"a subfolder", current + 1, Under("Alpha"), true},
        {"a row outside the items", 999, m_root, false},
        {"no row", -1, m_root, false},
        {"the drive root", 0, m_drive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to the starting folder before the callback is set, so this move is not counted
        // and the row numbers hold again.
        folders.SetDirectory(m_root);
        int changes = 0;
        folders.SetOnChange([&changes] { ++changes; });
        folders.OpenItem(c.row);
        EXPECT_EQ(folders.Directory(), c.entered);
        EXPECT_EQ(changes, c.signalled ? 1 : 0);
        // The callback refers to this round's counter, so it must be removed before the counter
        // goes out of scope; the next round's SetDirectory would otherwise call it.
        folders.SetOnChange({});
    }
}

TEST_F(ListsTest, FolderThatCannotBeEnteredFailsAndChangesNothing) {
    RecordingFolders view;
    gui::FolderList folders;
    folders.SetView(&view);
    folders.SetDirectory(m_root);
    const std::vector<gui::FolderItem> before = folders.Items();
    int changes = 0;
    folders.SetOnChange([&changes] { ++changes; });

    EXPECT_THROW(folders.SetDirectory(Under("missing")), platform::IoError);

    EXPECT_EQ(folders.Directory(), m_root);
    EXPECT_EQ(TextsOf(folders.Items()), TextsOf(before));
    // The one rebuild comes from the first SetDirectory, so the failed call must give up before it
    // touches the view.
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ListsTest, DriveWhoseFolderIsGoneIsEnteredAtTheNearestFolderStillThere) {
    gui::FolderList folders;
    folders.SetVolumes({{m_drive, ""}});
    // Starts two levels below m_root, and no view is attached, so the list has to work without
    // one.
    folders.SetDirectory(Under("Alpha") + Sep() + "inner");
    int changes = 0;
    folders.SetOnChange([&changes] { ++changes; });

    folders.SetDrive(m_drive); // the same drive, its folder still there
    EXPECT_EQ(changes, 0);

    // Takes "inner" away along with its parent, so the search has to climb past "Alpha" to m_root.
    // That climb must signal one change, not one for each level.
    std::filesystem::remove_all(PathFromText(Under("Alpha")));
    folders.SetDrive(m_drive);
    EXPECT_EQ(folders.Directory(), m_root);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListsTest, FileListReadsItsFolderOnceUntilAskedAgain) {
    CallLog log;
    RecordingFiles view(log);
    gui::FileList files;
    files.SetView(&view);

    files.SetDirectory(m_root);
    EXPECT_EQ(files.Directory(), m_root);
    EXPECT_EQ(view.names, (Names{"A.cbr", "b.log", "c.txt"}));
    ASSERT_EQ(files.Count(), 3u);
    EXPECT_EQ(files.Name(1), "b.log");

    // The new file stays unseen when the same folder is set again, because only Update forces a
    // second reading.
    m_tree.Write("a.log", "");
    files.SetDirectory(m_root);
    EXPECT_EQ(view.readings, 1);
    files.Update();
    EXPECT_EQ(view.readings, 2);
    EXPECT_EQ(files.Names(), (Names{"A.cbr", "a.log", "b.log", "c.txt"}));

    // A failed move keeps both the old folder and the four names already read.
    EXPECT_THROW(files.SetDirectory(Under("missing")), platform::IoError);
    EXPECT_EQ(files.Directory(), m_root);
    EXPECT_EQ(files.Count(), 4u);
}

TEST(DriveListTest, DrivesAreReadOnceAndShownWithTheirLabels) {
    const std::vector<platform::Volume> volumes{{"/", "system"}, {"/media/stick", ""}};
    int reads = 0;
    RecordingDrives view;
    gui::DriveList drives;
    drives.SetView(&view);
    drives.SetVolumeSource([&] {
        ++reads;
        return volumes;
    });

    drives.ReadDrives();
    drives.ReadDrives();

    EXPECT_EQ(reads, 1);
    // A label follows the volume name in square brackets, and an empty label adds nothing, not
    // even the brackets.
    EXPECT_EQ(view.texts, (Names{platform::VolumeName(volumes[0]) + " [system]",
                                 platform::VolumeName(volumes[1])}));
    // Reading the drives selects none of them: the index stays at -1 and the drive name is empty.
    EXPECT_EQ(drives.Selection(), -1);
    EXPECT_EQ(drives.Drive(), "");
}

TEST(DriveListTest, SelectionSignalsTheChangeOnlyForAListedDrive) {
    RecordingDrives view;
    gui::DriveList drives;
    drives.SetView(&view);
    // The drive has to be written in the platform's own form for a folder path below it to be
    // matched.
    const std::string drive = platform::PathSeparator() == '\\' ? "C:\\" : "/";
    drives.SetVolumeSource([&] { return std::vector<platform::Volume>{{drive, ""}}; });
    drives.ReadDrives();
    int changes = 0;
    drives.SetOnChange([&changes] { ++changes; });

    struct Case {
        const char* what;
        std::function<void()> select;
        int changes;
    };
    // The cases share one list and depend on their order: the first selects row 0, and the later
    // ones expect it still selected. Choosing the drive already shown signals again, whereas an
    // unknown index or folder neither signals nor moves the selection.
    const Case cases[] = {
        {"the drive of a folder", [&] { drives.SelectDriveOf(drive + "logs"); }, 1},
        {"the drive already shown", [&] { drives.Select(0); }, 1},
        {"an index outside the list", [&] { drives.Select(1); }, 0},
        {"a folder on no listed drive", [&] { drives.SelectDriveOf("relative"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changes = 0;
        c.select();
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(drives.Drive(), drive);
        EXPECT_EQ(view.selection, 0);
    }
}

} // namespace
