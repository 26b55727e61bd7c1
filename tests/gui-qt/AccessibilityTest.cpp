// What assistive technology learns of both windows through Qt's accessibility
// interfaces, which Qt's AT-SPI bridge passes on as they are: roles, names,
// descriptions, states and the labelled-by relations.

#include "gui-qt/TProgressBar.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "tests/gui-qt/ProgramFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A missing interface is recorded as a failure, but the test goes on with the null result, because
// a fatal assertion cannot stand in a function that returns a value. A caller that uses the
// pointer further therefore needs its own ASSERT_NE. Qt keeps the interface in its cache, so it
// must not be deleted.
QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr) << object->objectName().toStdString();
    return face;
}

// The objects that `face` stands in the relation `relation` to.
std::vector<QObject*> Related(QAccessibleInterface* face, QAccessible::Relation relation) {
    std::vector<QObject*> objects;
    // Qt gives pairs of an interface and the kind of relation; the objects behind the interfaces
    // are what the tests can compare with the forms' members.
    for (const auto& [other, kind] : face->relations(relation)) {
        objects.push_back(other->object());
    }
    return objects;
}

class AccessibilityTest : public ProgramFixture {
protected:
    // Form2 and the test folder are used right after the base class has been set up, so that call
    // stays first. "logs" has to exist before the list reads its parent, and as the only subfolder
    // it makes the list's last row known to FolderItemsTellTheirLevel.
    void SetUp() override {
        ProgramFixture::SetUp();
        MakeFolder("home/tester/logs");
        Form2->ShowWindow();
        Form2->DirectoryListBox1->SetDirectory((m_root / "home" / "tester").string());
    }
};

TEST_F(AccessibilityTest, BothWindowsAreFramesNamedByTheirCaptions) {
    const struct {
        QWidget* window;
        const char* name;
    } cases[] = {
        {Form1, "Razidediz UNIX -> DOS"},
        {Form2, "Folder or single file selection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* face = Accessible(c.window);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Window);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST_F(AccessibilityTest, ControlsHaveTheirRolesNamesAndLabels) {
    const struct {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        QLabel* label; // the label whose words name it, if any, its buddy
    } cases[] = {
        {Form1->Button1, QAccessible::Button, "Konwertuj", nullptr},
        {Form1->Button3, QAccessible::Button, "Koniec", nullptr},
        {Form1->Button4, QAccessible::Button, "Wybierz", nullptr},
        {Form1->Edit1, QAccessible::EditableText, "Pliki źródłowe", Form1->Label1},
        {Form1->ProgressBar1, QAccessible::ProgressBar, "Postęp konwersji", nullptr},
        {Form2->DirectoryListBox1, QAccessible::Tree, "Folders", Form2->Label2},
        {Form2->DriveComboBox2, QAccessible::ComboBox, "Drive", Form2->Label4},
        {Form2->Button1, QAccessible::Button, "Select", nullptr},
        {Form2->Button2, QAccessible::Button, "Abort", nullptr},
        {Form2->FileListBox1, QAccessible::List, "Files", Form2->Label3},
        {Form2->Edit1, QAccessible::EditableText, "Selected Folder", Form2->Label1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->window()->objectName().toStdString() + "." +
                     c.control->objectName().toStdString());
        QAccessibleInterface* face = Accessible(c.control);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), c.name != nullptr
                                                     ? QString::fromUtf8(c.name)
                                                     : Form2->DriveComboBox2->currentText());
        if (c.label == nullptr) {
            continue;
        }
        EXPECT_EQ(c.label->buddy(), c.control);
        QAccessibleInterface* label = Accessible(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Related(label, QAccessible::Labelled), std::vector<QObject*>{c.control});
        EXPECT_EQ(Related(face, QAccessible::Label), std::vector<QObject*>{c.label});
    }
}

// Whatever the Tab key or the mouse can reach says what it is.
TEST_F(AccessibilityTest, EveryControlThatTakesTheFocusHasAName) {
    for (QWidget* window : std::vector<QWidget*>{Form1, Form2}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // findChildren searches all levels, so it also returns inner parts such as the
            // viewport of a list. Only direct children of the window that can take the focus are
            // controls a user meets as such.
            if (control->focusPolicy() == Qt::NoFocus || control->isWindow() ||
                control->parentWidget() != window) {
                continue;
            }
            SCOPED_TRACE(window->objectName().toStdString() + "." +
                         control->objectName().toStdString());
            QAccessibleInterface* face = Accessible(control);
            ASSERT_NE(face, nullptr);
            EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        }
    }
}

// The value has to be the text the field shows and the description the folder that Form2 holds, so
// the whole path stays available even where the field shows a shorter one. Form2's own field is
// the counterpart that must not report itself as read-only.
TEST_F(AccessibilityTest, MainPathFieldReadsAsReadOnlyWithTheFullPathAsDescription) {
    SelectFolder((m_root / "home").string());
    QAccessibleInterface* face = Accessible(Form1->Edit1);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_FALSE(face->state().editable);
    EXPECT_EQ(face->text(QAccessible::Value), Form1->Edit1->text());
    EXPECT_EQ(face->text(QAccessible::Description), QString::fromStdString(Form2->CurrentFolder()));
    EXPECT_FALSE(Accessible(Form2->Edit1)->state().readOnly) << "typing there is designed";
}

TEST_F(AccessibilityTest, VersionLabelSaysWhatItsNumberIs) {
    QAccessibleInterface* face = Accessible(Form1->Label3);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    // Qt would use the label's text as its name, which here is a bare number; the word in front
    // has to be set for assistive technology while the visible text stays as it is.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Wersja ") + Form1->Label3->text());
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Numer wersji programu"));
}

// The folder list is a tree of the folders on the way down to the current
// one, expanded, and its subfolders, collapsed; each item's description tells
// its depth, the root counting as level 1. Qt's events for a row reach the
// tree's item of that row.
TEST_F(AccessibilityTest, FolderTreeItemsTellTheirLevelAndWhetherTheyAreOpen) {
    MakeFolder("home/tester/notes");
    QListWidget* list = Form2->DirectoryListBox1;
    Form2->DirectoryListBox1->Model().Update();
    QAccessibleInterface* face = Accessible(list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->tableInterface(), nullptr) << "the cells would be list items";
    const int rows = list->count();
    ASSERT_EQ(face->childCount(), rows);
    const int deepest = rows - 1;
    const struct {
        int row;
        const char* name;
        int level;
        bool expanded;
    } cases[] = {
        {0, "/", 1, true},
        {rows - 4, "home", deepest - 2, true},
        {rows - 3, "tester", deepest - 1, true},
        {rows - 2, "logs", deepest, false},
        {rows - 1, "notes", deepest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* item = face->child(c.row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::TreeItem);
        EXPECT_EQ(item->parent(), face);
        EXPECT_EQ(face->indexOfChild(item), c.row);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(item->text(QAccessible::Description),
                  QStringLiteral("level %1 of %2").arg(c.level).arg(deepest));
        EXPECT_TRUE(item->state().expandable);
        EXPECT_EQ(item->state().expanded, c.expanded);
        EXPECT_EQ(item->state().collapsed, !c.expanded);
    }
    EXPECT_TRUE(face->child(rows - 3)->state().selected) << "the current folder";
    QAccessibleEvent focus(list, QAccessible::Focus);
    focus.setChild(rows - 3);
    EXPECT_EQ(focus.accessibleInterface(), face->child(rows - 3));
}

// Opening a folder makes the tree's items anew, so the focus lands on an
// item that a screen reader has not seen and announces it; the file list's
// description says what the list holds now.
TEST_F(AccessibilityTest, OpeningAFolderAnnouncesItAndTheFilesItHolds) {
    MakeFolder("home/tester/logs", {{"a.cbr", ""}, {"b.log", ""}});
    QListWidget* list = Form2->DirectoryListBox1;
    QAccessibleInterface* face = Accessible(list);
    ASSERT_NE(face, nullptr);
    const int logsRow = list->count() - 1;
    const QAccessible::Id before = QAccessible::uniqueId(face->child(logsRow));
    EXPECT_EQ(Accessible(Form2->FileListBox1)->text(QAccessible::Description),
              QStringLiteral("No files"));

    list->setFocus();
    list->setCurrentRow(logsRow);
    QTest::keyClick(list, Qt::Key_Return);

    ASSERT_EQ(Form2->CurrentFolder(), (m_root / "home" / "tester" / "logs").string());
    QAccessibleInterface* current = face->child(list->currentRow());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(before), nullptr) << "the opened item is gone";
    EXPECT_NE(QAccessible::uniqueId(current), before);
    EXPECT_EQ(current->text(QAccessible::Name), QStringLiteral("logs"));
    EXPECT_TRUE(current->state().expanded);
    EXPECT_EQ(Accessible(Form2->FileListBox1)->text(QAccessible::Description),
              QStringLiteral("2 files"));
    Form2->DirectoryListBox1->SetDirectory((m_root / "home").string());
    MakeFolder("home/one", {{"x.cbr", ""}});
    Form2->DirectoryListBox1->SetDirectory((m_root / "home" / "one").string());
    EXPECT_EQ(Accessible(Form2->FileListBox1)->text(QAccessible::Description),
              QStringLiteral("1 file"));
}

// The drive chooser is named by its label and reads the drive it shows as
// its text and value.
TEST_F(AccessibilityTest, DriveChooserReadsTheDriveItShows) {
    QComboBox* drives = Form2->DriveComboBox2;
    ASSERT_GE(drives->currentIndex(), 0);
    ASSERT_FALSE(drives->currentText().isEmpty());
    QAccessibleInterface* face = Accessible(drives);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Drive"));
    EXPECT_EQ(face->text(QAccessible::Value), drives->currentText());
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), drives->currentText().size());
    EXPECT_EQ(text->text(0, -1), drives->currentText());
    EXPECT_EQ(text->text(0, 1), drives->currentText().left(1));
    EXPECT_EQ(face->editableTextInterface(), nullptr);
}

// What task bars match the windows by: the desktop entry's name, the X
// window class that the entry names, and the icon of the icon theme, here a
// theme of the test's own holding the icon as the package installs it.
class DesktopIdentityTest : public ProgramFixture {
protected:
    void SetUp() override {
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        const std::filesystem::path theme = m_icons.Path() / std::filesystem::path("hicolor");
        std::filesystem::create_directories(theme / "48x48" / "apps");
        std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=Hicolor\n"
                                                "Directories=48x48/apps\n\n"
                                                "[48x48/apps]\nSize=48\nType=Fixed\n";
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(
            QString::fromStdString((theme / "48x48" / "apps" / "razidediz.png").string())));
        QIcon::setThemeSearchPaths({QString::fromStdString(m_icons.Path())});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        ProgramFixture::SetUp();
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
        QApplication::setWindowIcon(QIcon());
    }

private:
    FileTestFolder m_icons;
    QStringList m_searchPaths;
    QString m_themeName;
};

// The value of `key` in the desktop menu entry's [Desktop Entry] group.
std::string DesktopEntryValue(const std::string& key) {
    std::ifstream entry(RAZIDEDIZ_DESKTOP_ENTRY);
    EXPECT_TRUE(entry) << RAZIDEDIZ_DESKTOP_ENTRY;
    bool inGroup = false;
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with('[')) {
            inGroup = line == "[Desktop Entry]";
        } else if (inGroup && line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    ADD_FAILURE() << key << " missing from " << RAZIDEDIZ_DESKTOP_ENTRY;
    return {};
}

// Task bars and docks match the windows to the installed menu entry by its
// file name (Wayland) or its StartupWMClass (X), and show its icon.
TEST_F(DesktopIdentityTest, WindowsNameTheirDesktopEntryClassAndIcon) {
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString() + ".desktop",
              RAZIDEDIZ_INSTALLED_ENTRY);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(),
              DesktopEntryValue("StartupWMClass"));
    EXPECT_EQ(QApplication::windowIcon().name().toStdString(), DesktopEntryValue("Icon"));
    EXPECT_FALSE(Form1->windowIcon().isNull());
    EXPECT_EQ(Form1->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

// The folder selection window is the main window's transient, so that task
// bars show one entry; it stays a modeless window of its designed size, and
// the relation holds over every showing.
TEST_F(DesktopIdentityTest, FolderWindowBelongsToTheMainWindowAndStaysModeless) {
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        Form2->ShowWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
        ASSERT_NE(Form2->windowHandle(), nullptr);
        EXPECT_EQ(Form2->windowHandle()->transientParent(), Form1->windowHandle());
        EXPECT_EQ(Form2->windowType(), Qt::Dialog) << "X11 owns only a dialog's window";
        EXPECT_EQ(Form2->windowModality(), Qt::NonModal);
        EXPECT_EQ(Form2->size(), QSize(447, 332));
        EXPECT_EQ(Form2->parentWidget(), nullptr);
        Form2->Button2->click();
        EXPECT_FALSE(Form2->isVisible());
    }
}

} // namespace
