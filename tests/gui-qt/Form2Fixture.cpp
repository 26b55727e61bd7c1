/*
 * Builds a temporary folder tree, creates a TForm2 that starts in it, and lets tests click its
 * lists and read what it shows. SetUp creates no window, so a test can still change the tree or
 * m_volumes before it calls CreateWindow or ShowFirstTime. The mouse helpers and readers work on
 * m_form's widgets and need one of those calls first.
 */
#include "tests/gui-qt/Form2Fixture.h"

#include "platform/FolderListing.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

void Form2Fixture::SetUp() {
    // mkdir makes one level at a time, so "Alpha" has to come before "Alpha/inner".
    for (const char* folder : {"Alpha", "Alpha/inner", "beta", "locked", ".hidden"}) {
        MakeFolder(folder);
    }
    for (const char* file :
         {"Alpha/deep.log", "A.cbr", "b.log", "c.txt", "ro.log", ".hidden.log"}) {
        m_tree.Write(file, "QSO; 1\n");
    }
    ASSERT_EQ(::chmod(m_tree.PathOf("ro.log").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(m_tree.PathOf("pipe.log").c_str(), 0600), 0);
    ASSERT_EQ(platform::ResolveFolder(m_tree.Path(), m_root), 0);
    TApplication::SetMessageBoxHandler(
        [this](const MessageBoxRequest& request) { m_boxes.push_back(request); });
}

void Form2Fixture::TearDown() {
    // The window goes first, while the handler still records. The handler is then removed because
    // it holds a pointer to this fixture, which is about to be destroyed.
    m_form.reset();
    TApplication::SetMessageBoxHandler({});
}

void Form2Fixture::CreateWindow() {
    // The window takes the process's current folder as its start-up folder
    // when it is created; the test process goes back to its own at once.
    char previous[PATH_MAX];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(m_root.c_str()), 0);
    m_form = std::make_unique<TForm2>();
    ASSERT_EQ(::chdir(previous), 0);
    // The source reads m_volumes at each call and returns a copy, so a test may change the list
    // later and the next query sees it.
    m_form->DriveComboBox2->SetVolumeSource([this] { return m_volumes; });
}

void Form2Fixture::ShowFirstTime() {
    CreateWindow();
    // A fatal assertion inside CreateWindow only leaves that function, so the window may be
    // missing here.
    ASSERT_TRUE(m_form);
    m_form->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
}

void Form2Fixture::MakeFolder(const std::string& relative) const {
    ASSERT_EQ(::mkdir(m_tree.PathOf(relative).c_str(), 0700), 0) << relative;
}

std::vector<std::string> Form2Fixture::ItemTexts(const QListWidget* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row) {
        texts.push_back(list->item(row)->text().toStdString());
    }
    return texts;
}

// Returns the first match. If there is none it records a failure and returns -1, for which
// ClickRow and DoubleClickRow find no item and stop at their own assertion.
int Form2Fixture::RowOf(const QListWidget* list, const std::string& text) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().toStdString() == text) {
            return row;
        }
    }
    ADD_FAILURE() << "no item " << text;
    return -1;
}

void Form2Fixture::ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void Form2Fixture::DoubleClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    const QPoint centre = list->visualItemRect(item).center();
    // A double click as a person makes it: the first click lands, then the
    // second one comes as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

std::string Form2Fixture::PathField() const {
    return m_form->Edit1->text().toStdString();
}

std::vector<std::string> Form2Fixture::ErrorTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : m_boxes) {
        // Not fatal: a box of another kind or caption fails the test, but its text is still
        // returned.
        EXPECT_EQ(box.kind, MessageBoxRequest::Kind::ErrorBox);
        EXPECT_EQ(box.caption, TApplication::Title());
        texts.push_back(box.text.toStdString());
    }
    return texts;
}
