/*
 * Tests the drive chooser of Form2 against a list of volumes set by the test. The list is filled
 * before the form is first shown; key presses then choose a drive, and the folder list, file list,
 * path field and recorded boxes are compared. A drive keeps its own current folder, and its tree
 * begins at its mount point. A folder that has gone is replaced by the nearest one above it, while
 * a drive that cannot be entered leaves the form in the folder it had.
 */
#include "tests/gui-qt/Form2Fixture.h"

#include <QTest>

#include <sys/stat.h>

#include <cstdio>

namespace {

using Texts = std::vector<std::string>;

// Three drives: the root volume holding the start-up folder, a volume mounted
// on the tree's Alpha folder, and one whose mount point has gone.
class Unit2DrivesTest : public Form2Fixture {
protected:
    void SetUp() override {
        Form2Fixture::SetUp();
        // The order is the chooser's row order, which the tests rely on: row 0 is the root volume,
        // 1 is Alpha, 2 the missing mount point. An empty label gives an item with the bare path
        // and no brackets.
        m_volumes = {{"/", "system"}, {Under("Alpha"), "alpha"}, {Under("gone"), ""}};
    }

    // Qt emits activated() for a user's choice but not for setCurrentIndex(), so the choice is
    // made with a real key: Down and Up move by one row, Home and End go to rows 0 and 2.
    void ChooseWithKey(Qt::Key key) { QTest::keyClick(m_form->DriveComboBox2, key); }
};

// A folder moved aside, as if deleted, until the end of the scope, so that
// the tree is whole again when it is removed.
class MovedAway {
public:
    explicit MovedAway(std::string folder) : m_folder(std::move(folder)) {
        EXPECT_EQ(std::rename(m_folder.c_str(), Aside().c_str()), 0) << m_folder;
    }
    ~MovedAway() { EXPECT_EQ(std::rename(Aside().c_str(), m_folder.c_str()), 0) << m_folder; }
    // A copy would move the folder back a second time, and that rename would fail.
    MovedAway(const MovedAway&) = delete;
    MovedAway& operator=(const MovedAway&) = delete;

private:
    std::string Aside() const { return m_folder + "-moved"; }
    std::string m_folder;
};

TEST_F(Unit2DrivesTest, ChoosingADriveEntersItAtItsOwnCurrentFolder) {
    ShowFirstTime();
    ASSERT_EQ(m_form->DriveComboBox2->count(), 3);
    EXPECT_EQ(m_form->DriveComboBox2->currentIndex(), 0);
    EXPECT_EQ(m_form->DriveComboBox2->itemText(1).toStdString(), Under("Alpha") + " [alpha]");
    EXPECT_EQ(m_form->DriveComboBox2->itemText(2).toStdString(), Under("gone"));

    ChooseWithKey(Qt::Key_Down); // at first: its mount point
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(PathField(), Under("Alpha"));
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});

    // Leaves the drive in a folder other than its mount point, so that the return further down can
    // tell a remembered folder from a fresh start.
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "inner"));
    ChooseWithKey(Qt::Key_Up); // the start-up volume: the start-up folder
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(PathField(), Root());
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));

    ChooseWithKey(Qt::Key_Down); // back where it was left
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha/inner"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Unit2DrivesTest, FolderTreeStartsAtTheDrivesMountPointAndStaysOnIt) {
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    ChooseWithKey(Qt::Key_Down); // the volume mounted on Alpha
    EXPECT_EQ(ItemTexts(folders), (Texts{Under("Alpha"), "inner"}));
    EXPECT_EQ(folders->ItemPath(0), Under("Alpha"));

    DoubleClickRow(folders, RowOf(folders, "inner"));
    EXPECT_EQ(ItemTexts(folders), (Texts{Under("Alpha"), "inner"}));
    // The folder inner has no subfolders, so the list reads the same as before; the selected row
    // is what shows that it was entered.
    EXPECT_EQ(folders->currentRow(), 1);

    // Its root is as far up as the tree goes.
    DoubleClickRow(folders, 0);
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(PathField(), Under("Alpha"));
    DoubleClickRow(folders, 0);
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(ItemTexts(folders), (Texts{Under("Alpha"), "inner"}));
    EXPECT_EQ(m_form->DriveComboBox2->Drive(), Under("Alpha"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Unit2DrivesTest, StartupFolderOnAVolumeShowsThatVolumesTree) {
    m_volumes = {{"/", ""}, {Root(), "logs"}};
    ShowFirstTime();
    EXPECT_EQ(ItemTexts(m_form->DirectoryListBox1), (Texts{Root(), "Alpha", "beta", "locked"}));
    EXPECT_EQ(m_form->DirectoryListBox1->currentRow(), 0);
    // The start-up folder lies under both "/" and its own mount point; the closer one, Root(), is
    // taken as its drive.
    EXPECT_EQ(m_form->DriveComboBox2->Drive(), Root());
}

TEST_F(Unit2DrivesTest, DriveThatCannotBeEnteredFailsAndKeepsTheFolder) {
    ShowFirstTime();
    const Texts folders = ItemTexts(m_form->DirectoryListBox1);
    // A text that no folder change would write: if it is still there afterwards, the failed choice
    // did not touch the path field.
    m_form->Edit1->setText(QStringLiteral("typed"));

    ChooseWithKey(Qt::Key_End);

    EXPECT_EQ(ErrorTexts(), Texts{"File not found."});
    // The chooser stays on the drive that was picked, although the folder list did not follow it.
    // The next test starts from this state.
    EXPECT_EQ(m_form->DriveComboBox2->Drive(), Under("gone"));
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(ItemTexts(m_form->DirectoryListBox1), folders);
    EXPECT_EQ(PathField(), "typed");
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
}

TEST_F(Unit2DrivesTest, ChoosingTheFolderListsOwnDriveRefreshesWithoutRereadingFiles) {
    ShowFirstTime();
    ChooseWithKey(Qt::Key_End); // fails: the chooser now shows another drive
    m_boxes.clear();
    m_form->Edit1->setText(QStringLiteral("typed"));
    MakeFolder("gamma");
    m_tree.Write("new.log", "");

    ChooseWithKey(Qt::Key_Home);

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(PathField(), Root());
    EXPECT_GE(RowOf(m_form->DirectoryListBox1, "gamma"), 0);
    // The file new.log is on disk but must not be listed: the folder is the same as before, so the
    // folder list and path field are refreshed while the files are not read again.
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
}

TEST_F(Unit2DrivesTest, ChoosingTheDriveAlreadyShownAgainRefreshesTheFolderList) {
    ShowFirstTime();
    m_form->Edit1->setText(QStringLiteral("typed"));
    MakeFolder("gamma");

    // The chooser's signal for a selection of the item already shown.
    Q_EMIT m_form->DriveComboBox2->activated(0);

    EXPECT_EQ(PathField(), Root());
    EXPECT_GE(RowOf(m_form->DirectoryListBox1, "gamma"), 0);
}

TEST_F(Unit2DrivesTest, StartupFolderThatIsGoneOpensItsDriveAtTheNearestFolderStillThere) {
    // Cuts the path at its last slash, so "/tmp/x" gives "/tmp", the nearest folder left once the
    // start-up folder has been moved.
    const std::string parent = Root().substr(0, Root().rfind('/'));
    m_volumes = {{"/", ""}, {Under("Alpha"), "alpha"}};
    // Created while the start-up folder still exists and shown after it has gone, so it is the
    // first showing that has to deal with the loss.
    CreateWindow();
    {
        const MovedAway gone(Root());

        m_form->ShowWindow();
        const std::string shown = m_form->CurrentFolder();
        const std::string field = PathField();
        const std::string files = m_form->FileListBox1->Directory();
        Q_EMIT m_form->DriveComboBox2->activated(0); // the same drive again
        const std::string again = m_form->CurrentFolder();

        EXPECT_TRUE(m_form->isVisible());
        EXPECT_EQ(shown, parent);
        EXPECT_EQ(field, parent);
        EXPECT_EQ(files, parent);
        EXPECT_EQ(m_form->DriveComboBox2->Drive(), "/");
        EXPECT_EQ(again, parent);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Unit2DrivesTest,
       ChoosingTheDriveAgainLeavesACurrentFolderThatIsGoneForTheNearestStillThere) {
    MakeFolder("beta/one");
    ShowFirstTime();
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "beta"));
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "one"));
    {
        // Moving beta takes beta/one with it, so the search has to climb two levels, past beta, to
        // reach Root().
        const MovedAway gone(Under("beta"));
        Q_EMIT m_form->DriveComboBox2->activated(0);
    }
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(PathField(), Root());
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));

    // The folder entered instead is the drive's current folder from now on.
    ChooseWithKey(Qt::Key_Down);
    // By now beta/one exists again, so a drive that still remembered it would go back there
    // instead of to Root().
    ChooseWithKey(Qt::Key_Up);
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Unit2DrivesTest, DriveWhoseCurrentFolderIsGoneIsEnteredAtTheNearestFolderStillThere) {
    ShowFirstTime();
    // After Down, the double-click and Up, the Alpha volume remembers inner while the form stands
    // on the root volume.
    ChooseWithKey(Qt::Key_Down);
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "inner"));
    ChooseWithKey(Qt::Key_Up);
    {
        const MovedAway gone(Under("Alpha/inner"));
        ChooseWithKey(Qt::Key_Down); // at worst its mount point
    }
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(PathField(), Under("Alpha"));
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});
    EXPECT_TRUE(m_boxes.empty());
}

// Only a folder that has gone is passed over: one the user may not enter
// still fails, and the folder list keeps its folder.
TEST_F(Unit2DrivesTest, DriveWhoseCurrentFolderCannotBeEnteredFailsAndKeepsTheFolder) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root: permission checks do not apply";
    }
    MakeFolder("beta/one");
    ShowFirstTime();
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "beta"));
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "one"));
    ChooseWithKey(Qt::Key_Down);
    // Without rights on beta, looking up beta/one is denied instead of reporting a missing folder,
    // so no search for a nearer folder takes place.
    ASSERT_EQ(::chmod(Under("beta").c_str(), 0000), 0);

    ChooseWithKey(Qt::Key_Up);
    // Restored before the checks, so that the tree can be removed whatever they find.
    ASSERT_EQ(::chmod(Under("beta").c_str(), 0700), 0);

    EXPECT_EQ(ErrorTexts(), Texts{"File access denied."});
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});
}

TEST_F(Unit2DrivesTest, DrivesMountedAfterTheFirstShowingAreNotOffered) {
    ShowFirstTime();
    m_form->hide();
    // Added between two showings. The count of 3 shows that the volumes are read for the first
    // showing and not again for the next.
    m_volumes.push_back({Under("beta"), ""});

    m_form->ShowWindow();

    EXPECT_EQ(m_form->DriveComboBox2->count(), 3);
}

} // namespace
