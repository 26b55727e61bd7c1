/*
 * Drives the folder selection window through its own widgets and checks what a user would see.
 * Most tests call ShowFirstTime, which opens the window at the root of the fixture's folder tree
 * on disk, send mouse or key events with QTest, and then compare the open folder, the path field,
 * both lists and the collected error messages. A path chosen with Button1 leaves the window
 * through the hand-over object given to Logic(), which here writes into a plain QLineEdit. Texts
 * such as "typed" and "earlier" are planted as markers, so that an unwanted write to a field shows
 * up. Tests of stale entries change the tree only after the window has read it.
 */
#include "tests/gui-qt/Form2Fixture.h"

#include "display/ShortenPath.h"
#include "gui-qt/PathText.h"
#include "platform/ErrorStatus.h"
#include "platform/IoError.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTextDocument>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

using Texts = std::vector<std::string>;

// Stands in for the main window's path field: takes a selected path as the
// main window shows it (shortened text, full path as hint).
class FieldHandOver : public gui::HandOver {
public:
    explicit FieldHandOver(QLineEdit& field) : m_field(field) {}
    void TakePath(const std::string& shortened, const std::string& full) override {
        m_field.setText(PathText(shortened));
        SetFieldPathHint(m_field, full);
    }

private:
    // Not owned: the tests declare the field before the hand-over object, so the field is
    // destroyed after it.
    QLineEdit& m_field;
};

// Holds what the root folder must look like in the folder list, so that tests can compare the list
// as a whole. The expected subfolders are Alpha, beta and locked; a change to the fixture's tree
// must be followed here and in the file names that the tests spell out.
class Unit2Test : public Form2Fixture {
protected:
    // The folder list's items for the tree's root folder.
    Texts RootItems() const {
        Texts items{"/"};
        // Splits the path at its slashes, starting behind the leading one. For a root of "/tmp/x"
        // the first pass takes "tmp" (start 1, end 4) and the second "x", where find returns npos
        // and min turns that into the length; start then lies past the end and the loop stops.
        // With the subfolders the result is "/", "tmp", "x", "Alpha", "beta", "locked".
        for (std::size_t start = 1; start < m_root.size();) {
            const std::size_t end = std::min(m_root.find('/', start), m_root.size());
            items.push_back(m_root.substr(start, end - start));
            start = end + 1;
        }
        for (const char* sub : {"Alpha", "beta", "locked"}) {
            items.emplace_back(sub);
        }
        return items;
    }
    // The root folder's own row comes just before its three subfolders: 3 for them and 1 because
    // rows count from 0. With "/tmp/x" there are 6 items, so the row is 2, that of "x". Another
    // subfolder in RootItems needs another number here.
    int RootRow() const { return static_cast<int>(RootItems().size()) - 4; }

    // Expects the folder to be in the list already and impossible to enter by now. Callers
    // therefore spoil it after ShowFirstTime; spoiled earlier, it might have no row to click.
    void ExpectOpeningFailsAndChangesNothing(const std::string& folder,
                                             const std::string& message) {
        DirectoryListBox* folders = m_form->DirectoryListBox1;
        const int row = RowOf(folders, folder);
        ClickRow(folders, row);
        // Must come after the click: a click on another row puts the open folder's path back into
        // the field, as SingleClickHighlightsWithoutOpening checks, and would wipe the marker.
        m_form->Edit1->setText(QStringLiteral("typed"));

        QTest::keyClick(folders, Qt::Key_Return);

        EXPECT_EQ(ErrorTexts(), Texts{message});
        EXPECT_EQ(m_form->CurrentFolder(), Root());
        EXPECT_EQ(ItemTexts(folders), RootItems());
        // The highlight stays on the row that could not be opened; it does not jump back to the
        // folder that is still open.
        EXPECT_EQ(folders->currentRow(), row);
        EXPECT_EQ(PathField(), "typed");
        EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
    }
};

TEST_F(Unit2Test, FirstShowingShowsTheStartupFolder) {
    ShowFirstTime();
    EXPECT_TRUE(m_form->isVisible());
    const QRect screen = m_form->screen()->geometry();
    // The tolerance of 1 is for rounding: centres are whole pixels, so a frame and a screen of
    // unlike parity cannot share one exactly. The two offsets are added, so only one of them may
    // be off, by one pixel.
    EXPECT_LE((m_form->frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << "frame not centred on the screen";
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(PathField(), Root());
    EXPECT_EQ(m_form->DriveComboBox2->Drive(), "/");
    EXPECT_EQ(m_form->DriveComboBox2->currentText().toStdString(), "/ [system]");
    // Hidden entries, folders and the FIFO are not listed; the read-only file is.
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Unit2Test, FolderListShowsRootPathAndSubfoldersWithTheCurrentHighlighted) {
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    EXPECT_EQ(ItemTexts(folders), RootItems());
    EXPECT_EQ(folders->currentRow(), RootRow());
    EXPECT_TRUE(folders->item(RootRow())->isSelected());
    EXPECT_EQ(folders->ItemPath(0), "/");
    EXPECT_EQ(folders->ItemPath(RootRow()), Root());
    EXPECT_EQ(folders->ItemPath(RootRow() + 1), Under("Alpha"));
    EXPECT_EQ(folders->ItemPath(1), "/" + RootItems()[1]);
    EXPECT_EQ(folders->visualItemRect(folders->item(0)).height(), 16);
    EXPECT_EQ(m_form->FileListBox1->visualItemRect(m_form->FileListBox1->item(0)).height(), 13);
}

TEST_F(Unit2Test, FolderItemsShowTheirFullNameAsToolTip) {
    const std::string name = "CQ World Wide DX Contest 2026 SSB, received logs, checked twice";
    MakeFolder(name);
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    QListWidgetItem* item = folders->item(RowOf(folders, name));
    ASSERT_NE(item, nullptr);
    const QRect rect = folders->visualItemRect(item);
    // Guards the test's premise: with a wider list or a narrower font the name would fit, and the
    // test would no longer cover a name that is cut off.
    ASSERT_GT(folders->fontMetrics().horizontalAdvance(item->text()), rect.width())
        << "the name fits, so nothing is cut";

    // Sending the help event straight to the viewport asks for the tip at once, without hovering
    // and waiting. The list looks up the item by the first position, which is in viewport
    // coordinates; the second is the same point on the screen.
    QHelpEvent help(QEvent::ToolTip, rect.center(),
                    folders->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(folders->viewport(), &help);

    EXPECT_EQ(QToolTip::text().toStdString(), name);
    EXPECT_EQ(folders->item(0)->toolTip().toStdString(), "/");
    // The tip belongs to the application, not to this window, so it is taken down before other
    // tests run.
    QToolTip::hideText();
}

TEST_F(Unit2Test, SingleClickHighlightsWithoutOpening) {
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    // The marker proves that the click itself rewrites the field: afterwards it must hold the open
    // folder's path again.
    m_form->Edit1->setText(QStringLiteral("typed"));
    const int alpha = RowOf(folders, "Alpha");

    ClickRow(folders, alpha);

    EXPECT_EQ(folders->currentRow(), alpha);
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    EXPECT_EQ(PathField(), Root()); // the open folder, not the clicked one
    EXPECT_EQ(ItemTexts(folders), RootItems());
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
}

TEST_F(Unit2Test, DoubleClickOrEnterOpensTheItem) {
    const struct {
        const char* how;
        std::function<void(DirectoryListBox*, int)> open;
    } ways[] = {
        {"double click", [](DirectoryListBox* list, int row) { DoubleClickRow(list, row); }},
        {"Enter",
         [](DirectoryListBox* list, int row) {
             ClickRow(list, row);
             QTest::keyClick(list, Qt::Key_Return);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The pass before left the window in Alpha, so each way of opening starts from a first
        // showing at the root again.
        ShowFirstTime();
        DirectoryListBox* folders = m_form->DirectoryListBox1;

        way.open(folders, RowOf(folders, "Alpha"));

        EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
        EXPECT_EQ(PathField(), Under("Alpha"));
        EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});
        Texts expected = RootItems();
        // Keeps the items down to the root folder and drops its subfolders, since the list shows
        // the way to the open folder and that folder's own subfolders, but no siblings. With a
        // root of "/tmp/x" it is cut to 3 items and becomes "/", "tmp", "x", "Alpha", "inner",
        // with Alpha current in row 3.
        expected.resize(static_cast<std::size_t>(RootRow()) + 1);
        expected.insert(expected.end(), {"Alpha", "inner"});
        EXPECT_EQ(ItemTexts(folders), expected);
        EXPECT_EQ(folders->currentRow(), RootRow() + 1);
        EXPECT_TRUE(m_boxes.empty());
    }
}

TEST_F(Unit2Test, OpeningAFolderOnTheWayOrTheRootEntersIt) {
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    DoubleClickRow(folders, RowOf(folders, "Alpha"));
    DoubleClickRow(folders, RowOf(folders, "inner"));
    ASSERT_EQ(m_form->CurrentFolder(), Under("Alpha/inner"));

    // RootRow still holds with Alpha/inner open, because the folders on the way keep their rows
    // and deeper ones are added below them.
    DoubleClickRow(folders, RootRow());
    EXPECT_EQ(m_form->CurrentFolder(), Root());

    DoubleClickRow(folders, 0);
    EXPECT_EQ(m_form->CurrentFolder(), "/");
    EXPECT_EQ(PathField(), "/");
    EXPECT_EQ(folders->currentRow(), 0);
    EXPECT_EQ(folders->item(0)->text().toStdString(), "/");
}

TEST_F(Unit2Test, OpeningTheCurrentFolderChangesNothing) {
    ShowFirstTime();
    m_form->Edit1->setText(QStringLiteral("typed"));
    // Neither a rebuild nor a re-read would miss these.
    MakeFolder("gamma");
    m_tree.Write("new.log", "");

    // Tries both ways of opening on the row that is already current. The typed text and the lists
    // without gamma and new.log must outlast both.
    DoubleClickRow(m_form->DirectoryListBox1, RootRow());
    QTest::keyClick(m_form->DirectoryListBox1, Qt::Key_Return);

    EXPECT_EQ(PathField(), "typed");
    EXPECT_EQ(ItemTexts(m_form->DirectoryListBox1), RootItems());
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
}

TEST_F(Unit2Test, TypingInThePathFieldDoesNotChangeTheFolder) {
    ShowFirstTime();
    QTest::keyClicks(m_form->Edit1, QStringLiteral("/elsewhere"));
    EXPECT_EQ(m_form->CurrentFolder(), Root());
    // The keys are added behind the path already in the field, so the text grows while the open
    // folder stays the same.
    EXPECT_EQ(PathField(), Root() + "/elsewhere");
}

TEST_F(Unit2Test, HighlightingAFileTakesTheHighlightAwayAndFocusesTheFolderList) {
    const struct {
        const char* how;
        std::function<void(FileListBox*)> highlight;
    } ways[] = {
        {"click", [](FileListBox* list) { ClickRow(list, 1); }},
        {"double click", [](FileListBox* list) { DoubleClickRow(list, 2); }},
        {"arrow key",
         [](FileListBox* list) {
             // The folder list has the focus when the window opens. Moving it to the file list
             // first makes the later focus check show that it really went back.
             list->setFocus();
             QTest::keyClick(list, Qt::Key_Down);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ShowFirstTime();
        // A widget has the keyboard focus only while its window is active, so the focus check
        // below would fail on a window that is not active yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        FileListBox* files = m_form->FileListBox1;

        way.highlight(files);

        EXPECT_EQ(files->currentRow(), -1);
        EXPECT_TRUE(files->selectedItems().isEmpty());
        EXPECT_TRUE(m_form->DirectoryListBox1->hasFocus());
        // Only the highlight goes; the files stay listed.
        EXPECT_EQ(files->count(), 4);
    }
}

TEST_F(Unit2Test, SelectHandsOverTheShortenedTextAndTheFullHint) {
    // 66 characters by itself, so that with the root in front the path is sure to exceed the limit
    // of 65 and has to be shortened.
    const std::string longRelative =
        "contests/2024/cq-world-wide/phone/logs/received/late/checked/again";
    const struct {
        const char* how;
        bool typed;
        std::string text;
    } cases[] = {
        {"as the window set it", false, ""},
        {"typed, long: entered first", true, longRelative},
        {"typed, empty", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ShowFirstTime();
        QLineEdit mainField;
        FieldHandOver handOver(mainField);
        m_form->Logic().SetHandOver(&handOver);
        // The text that the hand-over is expected to carry: the root when nothing is typed,
        // otherwise the typed text, which for the long case becomes a full path below the root.
        // The folders are created first because Button1 enters a typed path before handing it
        // over.
        std::string text = c.typed ? c.text : Root();
        if (!text.empty() && text != Root()) {
            std::filesystem::create_directories(m_tree.PathOf(text));
            text = Under(text);
            ASSERT_GT(text.size(), 65u);
        }
        if (c.typed) {
            m_form->Edit1->setText(QString::fromStdString(text));
        }

        QTest::mouseClick(m_form->Button1, Qt::LeftButton);

        EXPECT_TRUE(ErrorTexts().empty());
        // The field shows the shortened form while the tool tip keeps the whole path. For the
        // empty text both are empty.
        EXPECT_EQ(mainField.text().toStdString(), display::ShortenPath(text, 65, '/'));
        EXPECT_LE(mainField.text().size(), 65);
        EXPECT_EQ(mainField.toolTip().toStdString(), text);
        EXPECT_FALSE(m_form->isVisible());
        // What is handed over is the folder that the window has open.
        EXPECT_EQ(m_form->CurrentFolder(), text.empty() ? Root() : text);
    }
}

// What a tool tip shows: Qt takes a tip that looks like markup for markup.
QString TipShown(const QString& tip) {
    // The same test that Qt applies to a tip. A raw "<b>sp9xyz &amp; co" would count as markup and
    // come out as "sp9xyz & co"; only a tip that was escaped beforehand gives the name back
    // unchanged.
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// A folder whose name looks like markup: the main window's hint, what a
// screen reader reads of that field, and the folder list's tip show it as
// it is.
TEST_F(Unit2Test, PathThatLooksLikeMarkupIsShownAsItIs) {
    ShowFirstTime();
    const std::string folder = Under("<b>sp9xyz &amp; co");
    std::filesystem::create_directories(folder);
    QLineEdit mainField;
    FieldHandOver handOver(mainField);
    m_form->Logic().SetHandOver(&handOver);
    m_form->Edit1->setText(QString::fromStdString(folder));

    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    ASSERT_EQ(m_form->CurrentFolder(), folder);
    const QString path = QString::fromStdString(folder);
    EXPECT_EQ(TipShown(mainField.toolTip()), path);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&mainField);
    ASSERT_NE(field, nullptr);
    // The description is read out as plain text, so unlike the tip it must hold the path without
    // any escapes.
    EXPECT_EQ(field->text(QAccessible::Description), path);
    QListWidget* folders = m_form->DirectoryListBox1;
    EXPECT_EQ(TipShown(folders->currentItem()->toolTip()), QStringLiteral("<b>sp9xyz &amp; co"));
}

// A typed path that cannot be entered, or one typed during a run, fails as
// opening a folder fails: nothing is handed over and the window stays.
TEST_F(Unit2Test, SelectWithATypedPathThatCannotBeEnteredHandsNothingOver) {
    const struct {
        const char* how;
        std::string typed;
        bool duringRun;
        std::string message;
    } cases[] = {
        {"not there", Under("gone"), false, "File not found."},
        {"a file", Under("c.txt"), false, "Invalid filename."},
        {"during a run", Under("Alpha"), true, "A conversion is already running."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ShowFirstTime();
        QLineEdit mainField(QStringLiteral("earlier"));
        FieldHandOver handOver(mainField);
        m_form->Logic().SetHandOver(&handOver);
        m_form->Edit1->setText(QString::fromStdString(c.typed));
        m_form->SetLocked(c.duringRun);

        QTest::mouseClick(m_form->Button1, Qt::LeftButton);
        // Unlocked before the checks, so that no pass ends with the window still locked.
        m_form->SetLocked(false);

        EXPECT_EQ(ErrorTexts(), Texts{c.message});
        EXPECT_EQ(mainField.text().toStdString(), "earlier");
        EXPECT_TRUE(m_form->isVisible());
        EXPECT_EQ(m_form->CurrentFolder(), Root());
        // The rejected text stays in the field, where it can be corrected, although the open
        // folder is still the root.
        EXPECT_EQ(PathField(), c.typed);
        EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "b.log", "c.txt", "ro.log"}));
        // Each pass expects exactly one message, so those of this pass must not be carried into
        // the next.
        m_boxes.clear();
    }
}

TEST_F(Unit2Test, AbortKeepsTheFolderLastEnteredAndHandsNothingOver) {
    ShowFirstTime();
    QLineEdit mainField(QStringLiteral("earlier"));
    FieldHandOver handOver(mainField);
    m_form->Logic().SetHandOver(&handOver);
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "Alpha"));

    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(mainField.text().toStdString(), "earlier");

    // ShowWindow brings back the same window, where ShowFirstTime would start the test over; the
    // folder, path and files from before the abort must still be there.
    m_form->ShowWindow();
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
    EXPECT_EQ(PathField(), Under("Alpha"));
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});
}

TEST_F(Unit2Test, ClosingFromTheTitleBarHidesAndKeepsTheWindow) {
    ShowFirstTime();
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "beta"));
    // A QPointer becomes null when its object is destroyed, so it tells a window that was only
    // hidden from one that was deleted.
    const QPointer<TForm2> window(m_form.get());

    EXPECT_TRUE(m_form->close());

    EXPECT_FALSE(window.isNull());
    EXPECT_FALSE(m_form->isVisible());
    // Without this attribute the closing of this window does not count towards Qt's quitting when
    // the last window closes.
    EXPECT_FALSE(m_form->testAttribute(Qt::WA_QuitOnClose));
    m_form->ShowWindow();
    EXPECT_EQ(m_form->CurrentFolder(), Under("beta"));
    EXPECT_EQ(PathField(), Under("beta"));
}

TEST_F(Unit2Test, FolderWithoutAccessFailsAndChangesNothing) {
    if (!PermissionsApply()) {
        GTEST_SKIP() << "running as root: permission checks do not apply";
    }
    ShowFirstTime();
    // Permissions are taken away only after the showing, so the folder is still listed and the
    // failure comes from opening it.
    ASSERT_EQ(::chmod(Under("locked").c_str(), 0000), 0);
    ExpectOpeningFailsAndChangesNothing("locked", "File access denied.");
}

TEST_F(Unit2Test, FolderThatIsGoneFailsAndChangesNothing) {
    ShowFirstTime();
    // rmdir takes only an empty folder, which beta is. The list is not refreshed, so its entry now
    // points to nothing.
    ASSERT_EQ(::rmdir(Under("beta").c_str()), 0);
    ExpectOpeningFailsAndChangesNothing("beta", "File not found.");
}

TEST_F(Unit2Test, RereadingTheFileListReadsTheFolderAgain) {
    ShowFirstTime();
    m_tree.Write("added.log", "");
    ASSERT_EQ(::unlink(Under("c.txt").c_str()), 0);
    // One file was added and one removed, so the count is 4 before and after the re-read and
    // cannot tell them apart. The names do: row 1 changes from "b.log" to "added.log".
    EXPECT_EQ(m_form->FileNames().Count(), 4u);

    m_form->RereadFileList();

    const conversion::FileNameList& names = m_form->FileNames();
    ASSERT_EQ(names.Count(), 4u);
    EXPECT_EQ(names.Name(0), "A.cbr");
    EXPECT_EQ(names.Name(1), "added.log");
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), (Texts{"A.cbr", "added.log", "b.log", "ro.log"}));
}

TEST_F(Unit2Test, RereadingAFolderThatIsGoneFailsAndKeepsTheItems) {
    ShowFirstTime();
    DoubleClickRow(m_form->DirectoryListBox1, RowOf(m_form->DirectoryListBox1, "Alpha"));
    // Emptied from the inside out, since rmdir refuses a folder that still has entries.
    ASSERT_EQ(::unlink(Under("Alpha/deep.log").c_str()), 0);
    ASSERT_EQ(::rmdir(Under("Alpha/inner").c_str()), 0);
    ASSERT_EQ(::rmdir(Under("Alpha").c_str()), 0);

    try {
        m_form->RereadFileList();
        // Reached only when the call above returns without throwing.
        ADD_FAILURE() << "no IoError";
    } catch (const platform::IoError& error) {
        EXPECT_EQ(error.Status(), platform::kStatusFileNotFound);
    }
    EXPECT_EQ(ItemTexts(m_form->FileListBox1), Texts{"deep.log"});
}

TEST_F(Unit2Test, LockedWindowTakesNoInputThatChangesTheFolder) {
    ShowFirstTime();
    DirectoryListBox* folders = m_form->DirectoryListBox1;
    const int alpha = RowOf(folders, "Alpha");
    // Alpha is made current before the lock, so that Return has a folder to open and only the lock
    // can stop it.
    folders->setCurrentRow(alpha);

    m_form->SetLocked(true);
    QTest::keyClick(folders, Qt::Key_Return);
    DoubleClickRow(folders, alpha);
    EXPECT_FALSE(m_form->DriveComboBox2->isEnabled());
    EXPECT_EQ(m_form->CurrentFolder(), Root());

    m_form->SetLocked(false);
    // The same key on the same row now opens Alpha, which shows that the earlier key press failed
    // because of the lock and not for want of a target.
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(m_form->CurrentFolder(), Under("Alpha"));
}

TEST_F(Unit2Test, WindowIsLaidOutAsDesigned) {
    // The window is created but not shown: the path field is still empty here and is filled by the
    // first showing.
    CreateWindow();
    EXPECT_EQ(m_form->windowTitle().toStdString(), "Folder or single file selection");
    EXPECT_TRUE(m_form->isWindow());
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(m_form->size(), QSize(447, 332));
    // Equal least and greatest sizes mean that the window cannot be resized, even though it has a
    // maximise button.
    EXPECT_EQ(m_form->minimumSize(), m_form->maximumSize());
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(m_form->font().family().toStdString(), "MS Sans Serif");
    EXPECT_EQ(m_form->font().pixelSize(), 11);
    EXPECT_TRUE(m_form->Edit1->text().isEmpty());
    EXPECT_FALSE(m_form->Edit1->isReadOnly());
    EXPECT_FALSE(m_form->DriveComboBox2->isEditable());

    // Geometry is x, y, width and height. A label or button needs a text here, because it is
    // compared with a std::string and must not be nullptr; for the other controls the text is not
    // looked at.
    const struct {
        QWidget* widget;
        const char* name;
        QRect geometry;
        const char* text;
        bool bold;
    } controls[] = {
        {m_form->DirectoryListBox1, "DirectoryListBox1", {8, 72, 225, 209}, nullptr, false},
        {m_form->DriveComboBox2, "DriveComboBox2", {8, 304, 225, 19}, nullptr, false},
        {m_form->Button1, "Button1", {240, 296, 97, 28}, "Select", true},
        {m_form->Button2, "Button2", {344, 296, 99, 28}, "Abort", true},
        {m_form->FileListBox1, "FileListBox1", {240, 72, 201, 217}, nullptr, false},
        {m_form->Edit1, "Edit1", {8, 24, 433, 21}, nullptr, false},
        {m_form->Label1, "Label1", {8, 8, 74, 13}, "Selected Folder", false},
        {m_form->Label2, "Label2", {8, 56, 37, 13}, "Folders:", false},
        {m_form->Label3, "Label3", {240, 56, 24, 13}, "Files:", false},
        {m_form->Label4, "Label4", {8, 288, 28, 13}, "Drive:", false},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName().toStdString(), c.name);
        EXPECT_EQ(c.widget->font().pixelSize(), 11);
        EXPECT_EQ(c.widget->font().bold(), c.bold);
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text().toStdString(), c.text);
            EXPECT_EQ(label->pos(), c.geometry.topLeft());
            // Labels size themselves to their text, from at least the designed size.
            EXPECT_GE(label->width(), c.geometry.width());
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
            // Skips the exact comparison below, which a label that has grown beyond its designed
            // size would fail.
            continue;
        }
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text().toStdString(), c.text);
            // In a Qt dialog, Enter pressed in another control can trigger a default or
            // auto-default button; neither property may be set here.
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

TEST_F(Unit2Test, TabMovesThroughTheControlsInTheDesignedOrder) {
    ShowFirstTime();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    // The first control stands again at the end, so the six Tab steps also check that the last
    // control leads back to the start.
    const QWidget* order[] = {m_form->DirectoryListBox1, m_form->DriveComboBox2, m_form->Button1,
                              m_form->Button2,           m_form->FileListBox1,   m_form->Edit1,
                              m_form->DirectoryListBox1};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        // The key goes to whatever has the focus now, so each step starts where the one before
        // really ended, not where it should have.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]);
    }
}

} // namespace
