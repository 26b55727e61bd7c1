// Contrast of the folder selection window's lists and of the focus ring,
// measured from the pixels that the windows draw under desktop palettes.

#include "gui-qt/Contrast.h"
#include "gui-qt/Unit1.h"
#include "gui-qt/Unit2.h"
#include "tests/gui-qt/DesktopPaletteFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kText = 4.5;
// WCAG's 3:1 with a margin.
constexpr double kFocus = 3.3;

std::string Name(const QColor& colour) {
    return colour.name().toStdString();
}

class FocusAndTextContrastTest : public DesktopPaletteFixture {
protected:
    // Makes `window` the active one. Waiting for its window to be active is
    // not enough for the folder selection window: as the main window's
    // transient it counts as active while the main window is.
    static bool Activate(QWidget* window) {
        window->activateWindow();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    // Form2 shown on a folder with subfolders and files.
    void ShowForm2() {
        const std::string folder = MakeFolder("logs", {{"sp9xyz.cbr", "QSO; 1\n"}, {"b.log", ""}});
        MakeFolder("logs/archive");
        Form2->ShowWindow();
        Form2->DirectoryListBox1->SetDirectory(folder);
    }

    // The ring around `control`, as its window draws it: the two-pixel band
    // all round must be one colour that stands out 3:1 from the pixels just
    // outside it and just inside it (between it and the control). Sampled
    // every fourth pixel along each side, corners left out.
    static void ExpectRingAround(QWidget* control) {
        const QImage image = control->window()->grab().toImage();
        const QRect band = control->geometry().adjusted(-3, -3, 3, 3);
        const QColor ring = image.pixelColor(band.topLeft());
        std::vector<QPoint> ringPixels;
        std::vector<QPoint> neighbours;
        for (int x = band.left() + 3; x < band.right() - 2; x += 4) {
            ringPixels.insert(
                ringPixels.end(),
                {{x, band.top()}, {x, band.top() + 1}, {x, band.bottom()}, {x, band.bottom() - 1}});
            neighbours.insert(neighbours.end(), {{x, band.top() - 1},
                                                 {x, band.top() + 2},
                                                 {x, band.bottom() + 1},
                                                 {x, band.bottom() - 2}});
        }
        for (int y = band.top() + 3; y < band.bottom() - 2; y += 4) {
            ringPixels.insert(
                ringPixels.end(),
                {{band.left(), y}, {band.left() + 1, y}, {band.right(), y}, {band.right() - 1, y}});
            neighbours.insert(neighbours.end(), {{band.left() - 1, y},
                                                 {band.left() + 2, y},
                                                 {band.right() + 1, y},
                                                 {band.right() - 2, y}});
        }
        for (const QPoint& at : ringPixels) {
            ASSERT_EQ(image.pixelColor(at), ring) << "at " << at.x() << "," << at.y();
        }
        double least = 21.0;
        for (const QPoint& at : neighbours) {
            least = std::min(least, ContrastRatio(ring, image.pixelColor(at)));
        }
        EXPECT_GE(least, kFocus) << "ring " << Name(ring);
        RecordProperty(control->objectName().toStdString() + "Ring", Name(ring));
    }
};

// Every text of both windows, in each state it can be in, measured from the
// pixels of the control's rendered text rows: selected text in both path
// fields, the highlighted folder and the grey files while their list has the
// focus or not, and the window active or not; the labels, buttons and the
// drive chooser.
TEST_P(FocusAndTextContrastTest, EveryTextReadsInEveryState) {
    ShowForm2();
    SelectFolder(Form2->CurrentFolder());
    Form2->ShowWindow();
    Form2->Edit1->setText(QString::fromStdString(Form2->CurrentFolder()));
    QListWidget* folders = Form2->DirectoryListBox1;
    QListWidget* files = Form2->FileListBox1;
    ASSERT_GT(files->count(), 0);
    const auto folderRow = [folders] { return folders->visualItemRect(folders->currentItem()); };
    const auto fileRow = [files] { return files->visualItemRect(files->item(0)); };
    const auto field = [](QLineEdit* edit) {
        return [edit] {
            // Inside the selection: from the text's start to its end.
            edit->selectAll();
            const QRect text = edit->rect().adjusted(4, 4, -4, -4);
            const int width = edit->fontMetrics().horizontalAdvance(edit->text());
            return QRect(text.left(), text.top(), std::min(text.width(), width - 2), text.height());
        };
    };
    const auto whole = [](QWidget* control) { return [control] { return control->rect(); }; };
    // Inside a button's frame, where only its text is drawn.
    const auto middle = [](QWidget* control) {
        return [control] {
            const QRect all = control->rect();
            return QRect(all.width() / 4, all.height() / 4, all.width() / 2, all.height() / 2);
        };
    };
    const struct {
        const char* what;
        QWidget* focus;               // the control that has its window's focus
        QWidget* active;              // the active window
        QWidget* drawn;               // what is grabbed
        std::function<QRect()> where; // the part of it measured
    } cases[] = {
        {"main path field selected, focused", Form1->Edit1, Form1, Form1->Edit1,
         field(Form1->Edit1)},
        {"main path field selected, window inactive", Form1->Edit1, Form2, Form1->Edit1,
         field(Form1->Edit1)},
        {"folder path field selected, focused", Form2->Edit1, Form2, Form2->Edit1,
         field(Form2->Edit1)},
        {"current folder, list focused", folders, Form2, folders->viewport(), folderRow},
        {"current folder, list not focused", Form2->Button1, Form2, folders->viewport(), folderRow},
        {"current folder, window inactive", folders, Form1, folders->viewport(), folderRow},
        {"files, list focused", files, Form2, files->viewport(), fileRow},
        {"files, list not focused", folders, Form2, files->viewport(), fileRow},
        {"files, window inactive", folders, Form1, files->viewport(), fileRow},
        {"main path field", Form1->Button1, Form1, Form1->Edit1, whole(Form1->Edit1)},
        {"label Pliki źródłowe", Form1->Button1, Form1, Form1->Label1, whole(Form1->Label1)},
        {"version label", Form1->Button1, Form1, Form1->Label3, whole(Form1->Label3)},
        {"Konwertuj", Form1->Button1, Form1, Form1->Button1, middle(Form1->Button1)},
        {"Koniec", Form1->Button1, Form1, Form1->Button3, middle(Form1->Button3)},
        {"Wybierz", Form1->Button1, Form1, Form1->Button4, middle(Form1->Button4)},
        {"Select", Form2->Button1, Form2, Form2->Button1, middle(Form2->Button1)},
        {"Abort", Form2->Button1, Form2, Form2->Button2, middle(Form2->Button2)},
        {"drive chooser", Form2->Button1, Form2, Form2->DriveComboBox2,
         [drive = Form2->DriveComboBox2] {
             // Its text starts at the left, inside the frame.
             return QRect(3, 3, drive->width() / 2, drive->height() - 6);
         }},
        {"label Selected Folder", Form2->Button1, Form2, Form2->Label1, whole(Form2->Label1)},
        {"label Folders:", Form2->Button1, Form2, Form2->Label2, whole(Form2->Label2)},
        {"label Files:", Form2->Button1, Form2, Form2->Label3, whole(Form2->Label3)},
        {"label Drive:", Form2->Button1, Form2, Form2->Label4, whole(Form2->Label4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Activate(c.active));
        c.focus->setFocus(Qt::TabFocusReason);
        if (c.focus == files) {
            files->setCurrentRow(-1);
        }
        const QRect where = c.where();
        const QImage image = c.drawn->grab(where).toImage();
        const auto [background, text] = RenderedColours(image);
        EXPECT_GE(ContrastRatio(text, background), kText)
            << Name(text) << " on " << Name(background);
    }
    // The drive chooser's open list, its shown drive highlighted.
    QComboBox* drives = Form2->DriveComboBox2;
    drives->showPopup();
    QAbstractItemView* popup = drives->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    const QRect item = popup->visualRect(popup->model()->index(drives->currentIndex(), 0));
    const auto [background, text] = RenderedColours(popup->viewport()->grab(item).toImage());
    EXPECT_GE(ContrastRatio(text, background), kText)
        << "open drive list: " << Name(text) << " on " << Name(background);
    drives->hidePopup();
}

TEST_P(FocusAndTextContrastTest, FileListGreyReadsOnTheListBackground) {
    ShowForm2();
    QListWidget* list = Form2->FileListBox1;
    ASSERT_GT(list->count(), 0);
    const QRect item = list->visualItemRect(list->item(0));
    const QImage image = list->viewport()->grab(item).toImage();
    const auto [background, text] = RenderedColours(image);

    EXPECT_EQ(background, QColor::fromRgb(GetParam().base));
    EXPECT_GE(ContrastRatio(text, background), kText) << Name(text) << " on " << Name(background);
    // Still greyed: short of the full text colour's contrast.
    EXPECT_LT(ContrastRatio(text, background),
              ContrastRatio(QColor::fromRgb(GetParam().windowText), background));
}

TEST_P(FocusAndTextContrastTest, HighlightedFolderReadsOnItsHighlight) {
    ShowForm2();
    QListWidget* list = Form2->DirectoryListBox1;
    ASSERT_GE(list->currentRow(), 0);
    const QRect item = list->visualItemRect(list->currentItem());
    const QImage image = list->viewport()->grab(item).toImage();
    const auto [background, text] = RenderedColours(image);

    EXPECT_NE(background, QColor::fromRgb(GetParam().base)) << "the item is highlighted";
    EXPECT_GE(ContrastRatio(text, background), kText) << Name(text) << " on " << Name(background);
    // The desktop's highlight where it reads; otherwise the same hue's way.
    const QColor desktop = QColor::fromRgb(GetParam().highlight);
    if (ContrastRatio(desktop, QColor::fromRgb(GetParam().highlightedText)) >=
        kChosenTextContrast) {
        EXPECT_EQ(background, desktop);
    } else {
        EXPECT_NEAR(background.hsvHue(), desktop.hsvHue(), 3) << Name(background);
    }
}

// Focus starts on "Konwertuj", where Enter presses it, before any Tab.
TEST_P(FocusAndTextContrastTest, FocusRingShowsOnKonwertujFromTheFirstShowing) {
    ASSERT_TRUE(Form1->isVisible());
    ASSERT_EQ(Form1->focusWidget(), Form1->Button1);
    ExpectRingAround(Form1->Button1);
}

// Each window keeps its ring on its own focus control, also while the other
// window is active.
TEST_P(FocusAndTextContrastTest, FocusRingFollowsTheFocusInBothWindows) {
    ShowForm2();
    ExpectRingAround(Form2->DirectoryListBox1);
    for (QWidget* control :
         std::vector<QWidget*>{Form1->Button4, Form1->Edit1, Form2->DriveComboBox2, Form2->Button2,
                               Form2->FileListBox1, Form2->Edit1}) {
        SCOPED_TRACE(control->window()->objectName().toStdString() + "." +
                     control->objectName().toStdString());
        ASSERT_TRUE(Activate(control->window()));
        control->setFocus(Qt::TabFocusReason);
        ExpectRingAround(control);
    }
    ExpectRingAround(Form1->Edit1);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, FocusAndTextContrastTest, DesktopPalettes(),
                         DesktopPaletteName);

} // namespace
