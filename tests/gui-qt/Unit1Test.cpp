/*
 * Drives the main window `Form1`, together with the folder window `Form2`, the way a user would,
 * and checks layout, focus, conversion runs and shutdown. A typical run test writes files with
 * `MakeFolder`, hands the folder over with `SelectFolder`, clicks `Form1->Button1` and then
 * compares the recorded `m_boxes`, the progress bar and the bytes on disk. The click returns only
 * when the run is over, so whatever has to happen in the middle of a run must be passed to `Queue`
 * before the click, and the run's own event pump then picks it up. The windows are reached through
 * the globals `Form1` and `Form2`, which are null once `TApplication::Run()` has returned.
 */
#include "gui-qt/Unit1.h"

#include "display/ShellQuote.h"
#include "display/ShortenPath.h"
#include "display/VersionText.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/TProgressBar.h"
#include "gui-qt/Unit2.h"
#include "display/VersionText.h"
#include "tests/gui-qt/DesktopPaletteFixture.h"
#include "tests/gui-qt/ProgramFixture.h"

#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {
// Input and expected output of one conversion: the semicolon after `QSO` becomes a colon, each LF
// becomes CRLF, and one empty CRLF line is added at the end. Two line ends in the input therefore
// give three in the output.
constexpr const char* kLogBefore = "QSO; 1\nQSO; 2\n";
constexpr const char* kLogAfter = "QSO: 1\r\nQSO: 2\r\n\r\n";
// Content for files whose names a run must pass over. It has bare LF line ends, so a conversion by
// mistake would change the bytes and fail the comparison.
constexpr const char* kTextFile = "left\nalone\n";

// The one box of a run that ended well with nothing to add. Tests compare it whole with `m_boxes`,
// so an extra line under the success text, or a second box, fails them.
MessageBoxRequest InformationBox() {
    return {MessageBoxRequest::Kind::InformationBox, QStringLiteral("Informacja"),
            QStringLiteral("Wszystkie pliki poprawione!")};
}

// The box of a run that failed. Its kind and title differ from those of the `ErrorDialog` that an
// empty path field brings up, so the two cases cannot be mistaken for each other.
MessageBoxRequest ErrorBox(const QString& text) {
    return {MessageBoxRequest::Kind::ErrorBox, QStringLiteral("Razidediz UNIX->DOS"), text};
}

// The controls that a run keeps still, as they stand.
struct ControlState {
    // `CurrentControlState` fills these fields by position, and as all of them are `bool` a
    // changed order would still compile and check the wrong control.
    bool konwertuj;
    bool wybierz;
    bool koniec;
    bool folderList;
    bool driveChooser;
};

// Takes a copy of the states, so that a queued action can read them in the middle of a run and the
// test can judge them after it. `isEnabled()` does not depend on visibility, so the `Form2`
// controls can be read while that window is hidden.
ControlState CurrentControlState() {
    return {Form1->Button1->isEnabled(), Form1->Button4->isEnabled(), Form1->Button3->isEnabled(),
            Form2->DirectoryListBox1->isEnabled(), Form2->DriveComboBox2->isEnabled()};
}

// The state expected whenever no run is going on: after a success, after a failure, and after a
// click that was refused before a run began.
void ExpectAllEnabled(const ControlState& state) {
    EXPECT_TRUE(state.konwertuj);
    EXPECT_TRUE(state.wybierz);
    EXPECT_TRUE(state.koniec);
    EXPECT_TRUE(state.folderList);
    EXPECT_TRUE(state.driveChooser);
}

// No control of the main window is turned off, so its focus stays put.
void ExpectLockedForRun(const ControlState& state) {
    EXPECT_TRUE(state.konwertuj);
    EXPECT_TRUE(state.wybierz);
    EXPECT_TRUE(state.koniec);
    EXPECT_FALSE(state.folderList);
    EXPECT_FALSE(state.driveChooser);
}
} // namespace

using Form1Test = ProgramFixture;

// The window system gets exactly the title-bar buttons the window has: the
// system menu with its close button and minimise, never maximise; the fixed
// size also makes a maximise request from elsewhere (a window manager's
// menu, a key) leave the window as it is.
TEST_F(Form1Test, TitleBarOffersMinimiseAndCloseButNoMaximise) {
    // The flags are read from the native window, because those are what the window system is
    // given. `windowHandle()` is null until that window exists, hence the ASSERT before it is
    // used.
    ASSERT_NE(Form1->windowHandle(), nullptr);
    const Qt::WindowFlags flags = Form1->windowHandle()->flags();
    // The mask leaves only the window type. `Qt::Dialog` and `Qt::Tool` contain the `Qt::Window`
    // bit too, so testing that bit alone would let them pass.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    const struct {
        Qt::WindowType hint;
        const char* name;
        bool offered;
    } hints[] = {
        // Without it the platform adds the buttons it likes.
        {Qt::CustomizeWindowHint, "customize", true},
        {Qt::WindowTitleHint, "title", true},
        {Qt::WindowSystemMenuHint, "system menu", true},
        {Qt::WindowMinimizeButtonHint, "minimise", true},
        {Qt::WindowCloseButtonHint, "close", true},
        {Qt::WindowMaximizeButtonHint, "maximise", false},
        {Qt::WindowFullscreenButtonHint, "full screen", false},
    };
    for (const auto& hint : hints) {
        SCOPED_TRACE(hint.name);
        EXPECT_EQ(flags.testFlag(hint.hint), hint.offered);
    }

    // The state and size are copied right after the request, and the window is put back to normal
    // before they are checked.
    Form1->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    const Qt::WindowStates afterRequest = Form1->windowState();
    const QSize sizeAfterRequest = Form1->size();
    Form1->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_FALSE(afterRequest.testFlag(Qt::WindowMaximized));
    EXPECT_EQ(sizeAfterRequest, QSize(459, 102));
}

TEST_F(Form1Test, WindowAndControlsAreAsDesigned) {
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Razidediz UNIX -> DOS"));
    ASSERT_NE(Form1->windowHandle(), nullptr);
    EXPECT_EQ(Form1->windowHandle()->title(), QStringLiteral("Razidediz UNIX -> DOS"));
    EXPECT_EQ(Form1->size(), QSize(459, 102));
    const QRect screen = Form1->screen()->geometry();
    // One pixel of difference is allowed for rounding, as an odd width cannot be centred exactly.
    // On a screen 800 wide, whose centre is 399, a window of 459 placed at 170 has its centre at
    // 399 and one placed at 171 has it at 400.
    EXPECT_LE((Form1->frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << "not centred on the screen";
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    EXPECT_FALSE(Form1->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(TApplication::Instance()->MainForm(), Form1);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->font().pixelSize(), 8);
    // The window is painted in the palette's `Mid` colour instead of the usual `Window` one; the
    // version label's contrast test below relies on the same background.
    EXPECT_EQ(Form1->palette().color(QPalette::Window),
              Form1->palette().color(QPalette::Active, QPalette::Mid));

    // Expected values of one control. `text` is compared for buttons and labels only; `Edit1` and
    // `ProgressBar1` match neither cast below, so their `none` is a filler and not a check that
    // they are empty.
    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
        QString text;
        int fontPixels;
        bool bold;
    };
    const QString none;
    const Control controls[] = {
        {Form1->Button1, "Button1", {248, 64, 105, 25}, QStringLiteral("Konwertuj"), 11, true},
        {Form1->Button3, "Button3", {368, 64, 73, 25}, QStringLiteral("Koniec"), 11, true},
        {Form1->Label1, "Label1", {16, 12, 66, 13}, QString::fromUtf8("Pliki źródłowe"), 8, false},
        {Form1->Button4, "Button4", {368, 24, 73, 25}, QStringLiteral("Wybierz"), 11, true},
        {Form1->Edit1, "Edit1", {16, 28, 337, 21}, none, 8, false},
        {Form1->ProgressBar1, "ProgressBar1", {0, 91, 459, 11}, none, 8, false},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(control.widget->objectName(), QString::fromUtf8(control.name));
        EXPECT_EQ(control.widget->geometry(), control.geometry);
        EXPECT_EQ(control.widget->font().pixelSize(), control.fontPixels);
        EXPECT_EQ(control.widget->font().bold(), control.bold);
        if (auto* button = qobject_cast<QPushButton*>(control.widget)) {
            EXPECT_EQ(button->text(), control.text);
            // Neither property may be on, since in a dialog they let Enter press a button that
            // does not have the focus.
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        } else if (auto* label = qobject_cast<QLabel*>(control.widget)) {
            EXPECT_EQ(label->text(), control.text);
        }
    }

    // The version label: Arial, 9 pixels, bold italic, navy, at 336, 2 and
    // sized to its text.
    const QFont version = Form1->Label3->font();
    EXPECT_EQ(version.family(), QStringLiteral("Arial"));
    EXPECT_EQ(version.pixelSize(), 9);
    EXPECT_TRUE(version.bold());
    EXPECT_TRUE(version.italic());
    EXPECT_EQ(Form1->Label3->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(Form1->Label3->pos(), QPoint(336, 2));
    EXPECT_EQ(Form1->Label3->size(), Form1->Label3->sizeHint());

    EXPECT_TRUE(Form1->Edit1->isReadOnly());
    EXPECT_EQ(Form1->ProgressBar1->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(Form1->ProgressBar1->isTextVisible());
    // The range before any run. A run replaces the maximum with the number of names in the folder
    // less one, so a maximum still at 100 later shows that no run has set the range.
    EXPECT_EQ(Form1->ProgressBar1->minimum(), 0);
    EXPECT_EQ(Form1->ProgressBar1->maximum(), 100);
}

// The version label under desktop palettes, light and dark: the contrast of
// its text with what lies behind it, as the window draws them.
using VersionLabelPaletteTest = DesktopPaletteFixture;

// Grabs the label's area from `Form1`, not from the label, so the picture includes the window's
// own background behind the text. An empty label would leave no text colour to measure, hence the
// ASSERT. Where navy falls short of 4.5 on the background, any text colour that reaches the ratio
// is accepted.
TEST_P(VersionLabelPaletteTest, VersionReadsAgainstTheWindowBorderColour) {
    ASSERT_FALSE(Form1->Label3->text().isEmpty());
    const QImage image = Form1->grab(Form1->Label3->geometry()).toImage();
    const auto [background, text] = RenderedColours(image);

    EXPECT_EQ(background, QColor::fromRgb(GetParam().mid)) << "the window border's colour";
    EXPECT_GE(ContrastRatio(text, background), 4.5)
        << text.name().toStdString() << " on " << background.name().toStdString();
    // Navy where navy reads, as designed.
    if (ContrastRatio(QColor(0, 0, 128), background) >= 4.5) {
        EXPECT_EQ(text, QColor(0, 0, 128));
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, VersionLabelPaletteTest, DesktopPalettes(),
                         DesktopPaletteName);

TEST_F(Form1Test, FormCreateEmptiesPathFieldHidesBarAndShowsVersion) {
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_FALSE(Form1->ProgressBar1->isVisible());
    EXPECT_EQ(Form1->Label3->text(), QString::fromStdString(display::GetVersionText()));
    // The comparison above would also hold if the label and `GetVersionText()` both gave this
    // placeholder, so it is ruled out separately.
    EXPECT_NE(Form1->Label3->text(), QStringLiteral("?.??"))
        << "the test program carries a version record";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Form1Test, FocusStartsOnKonwertujAndTabFollowsDesignedOrder) {
    // `QApplication::focusWidget()` is null while no window of the program is active, so the
    // window has to be activated, and the activation waited for, before the focus can be checked.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    for (QWidget* next :
         std::vector<QWidget*>{Form1->Button3, Form1->Button4, Form1->Edit1, Form1->Button1}) {
        // Each Tab goes to the control that has the focus now, so the steps build on one another:
        // the order is Button1, Button3, Button4, Edit1 and back to Button1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(Form1Test, WybierzShowsForm2AndAgainOnlyBringsItToFront) {
    MakeFolder("start");
    Form1->Button4->click();
    ASSERT_TRUE(Form2->isVisible());
    const std::string folder = Form2->CurrentFolder();
    const QString field = Form2->Edit1->text();
    // `Form2` opens at the process's current folder, which the fixture sets to the temporary one.
    // The expected path is made canonical because a temporary path may lead through symbolic
    // links.
    EXPECT_EQ(folder, std::filesystem::canonical(m_root).string());

    Form1->Button4->click();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->CurrentFolder(), folder);
    EXPECT_EQ(Form2->Edit1->text(), field);
    // Opening `Form2` hands nothing over; the path field stays empty until a folder is selected
    // there.
    EXPECT_TRUE(Form1->Edit1->text().isEmpty());
    EXPECT_TRUE(m_boxes.empty());
}

using Button1ClickTest = ProgramFixture;

TEST_F(Button1ClickTest, EmptyPathFieldShowsTheErrorDialogAndNothingElse) {
    // The start-up folder holds a log, so a run would show.
    MakeFolder(".", {{"a.log", kLogBefore}});
    Form1->Button1->click();

    const std::vector<MessageBoxRequest> expected{
        {MessageBoxRequest::Kind::ErrorDialog, QStringLiteral("Error"),
         QStringLiteral("Brak katalogu z plikami do konwersji!")}};
    // Together with the untouched log, the bar's maximum of 100 and the enabled controls, this
    // shows that the click ended before any step of a run.
    EXPECT_EQ(m_boxes, expected);
    EXPECT_EQ(ReadBytes((m_root / "a.log").string()), kLogBefore);
    EXPECT_FALSE(Form1->ProgressBar1->isVisible());
    EXPECT_EQ(Form1->ProgressBar1->maximum(), 100);
    ExpectAllEnabled(CurrentControlState());
}

TEST_F(Button1ClickTest, RunConvertsMatchingFilesMovesBarOverThemOnlyAndReportsSuccess) {
    const std::string folder = MakeFolder(
        "logs",
        {{"a.txt", kTextFile}, {"b.log", kLogBefore}, {"c.txt", kTextFile}, {"d.CBR", kLogBefore}});
    SelectFolder(folder);
    ASSERT_EQ(Form1->Edit1->text().toStdString(), folder);

    std::vector<int> positions;
    // Connected only now, so that moves made before the click are not recorded.
    QObject::connect(Form1->ProgressBar1, &QProgressBar::valueChanged, Form1,
                     [&positions](int value) { positions.push_back(value); });
    bool barShownDuringRun = false;
    Queue([&barShownDuringRun] { barShownDuringRun = Form1->ProgressBar1->isVisible(); });
    Form1->Button1->click();

    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{InformationBox()});
    EXPECT_TRUE(barShownDuringRun);
    EXPECT_FALSE(Form1->ProgressBar1->isVisible());
    // The bar takes the index of each matching name among all names of the folder. With a.txt,
    // b.log, c.txt and d.CBR at 0 to 3, the matches are at 1 and 3, and the maximum is 4 - 1 = 3.
    // The upper-case extension counts as a match.
    EXPECT_EQ(positions, (std::vector<int>{1, 3}));
    EXPECT_EQ(Form1->ProgressBar1->maximum(), 3);
    EXPECT_EQ(ReadBytes(folder + "/b.log"), kLogAfter);
    EXPECT_EQ(ReadBytes(folder + "/d.CBR"), kLogAfter);
    EXPECT_EQ(ReadBytes(folder + "/a.txt"), kTextFile);
    EXPECT_EQ(ReadBytes(folder + "/c.txt"), kTextFile);
    EXPECT_FALSE(std::filesystem::exists(folder + "/temp.txt"));
}

TEST_F(Button1ClickTest, FilesThatAreNotTextAreNamedUnderTheSuccessAndLeftAsTheyAre) {
    // The lengths are given because the literals contain NUL bytes. Without them the strings would
    // stop at the first one, after 4 bytes instead of 11 and after 2 instead of 4.
    const std::string zipped("PK\x03\x04\0\0\nQSO;", 11);
    const std::string gzipped("\x1F\x8B\0\n", 4);
    const std::string folder =
        MakeFolder("logs", {{"a.cbr.zip", zipped}, {"b.log", kLogBefore}, {"c.log.gz", gzipped}});
    SelectFolder(folder);
    Form1->Button1->click();

    const std::vector<MessageBoxRequest> expected{
        {MessageBoxRequest::Kind::InformationBox, QStringLiteral("Informacja"),
         QStringLiteral("Wszystkie pliki poprawione!\nPominięto pliki, które nie są tekstem (bez "
                        "zmian): a.cbr.zip, c.log.gz")}};
    // The two skipped names appear in the box although neither ends in .cbr or .log, so they were
    // picked as candidates and then left out for their content.
    EXPECT_EQ(m_boxes, expected);
    EXPECT_EQ(ReadBytes(folder + "/a.cbr.zip"), zipped);
    EXPECT_EQ(ReadBytes(folder + "/c.log.gz"), gzipped);
    EXPECT_EQ(ReadBytes(folder + "/b.log"), kLogAfter);
}

// Errors that a contest robot would refuse a converted log for are shown
// under the success, with the way to see them all; a good log is not named.
TEST_F(Button1ClickTest, ErrorsInTheConvertedLogsAreShownUnderTheSuccess) {
    // The two logs differ only in the `CALLSIGN` line, so the one refusal in the box, "1
    // dziennik", can only come from its absence in nocall.cbr.
    const std::string folder = MakeFolder(
        "logs", {{"good.log", "START-OF-LOG: 3.0\nCALLSIGN: SP9XYZ\nCONTEST: CQ-WW-SSB\n"
                              "QSO; 14200 PH 2024-10-26 0001 SP9XYZ 59 15 DL1ABC 59 14\n"
                              "END-OF-LOG:\r\n"},
                 {"nocall.cbr", "START-OF-LOG: 3.0\nCONTEST: CQ-WW-SSB\n"
                                "QSO; 14200 PH 2024-10-26 0001 SP9XYZ 59 15 DL1ABC 59 14\n"
                                "END-OF-LOG:\r\n"}});
    SelectFolder(folder);
    Form1->Button1->click();

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].kind, MessageBoxRequest::Kind::InformationBox);
    const std::string text = m_boxes[0].text.toStdString();
    // Only the beginning and the end of the box are fixed here; the wording of the error after
    // "wiersz 1: " is left open.
    EXPECT_TRUE(text.starts_with("Wszystkie pliki poprawione!\nRobot zawodów odrzuciłby 1 "
                                 "dziennik z powodu błędów:\nnocall.cbr, wiersz 1: "))
        << text;
    EXPECT_TRUE(text.ends_with("\nWszystkie błędy i ostrzeżenia pokaże polecenie:\n"
                               "razidediz-convert --validate " +
                               display::ShellQuoted(folder)))
        << text;
    EXPECT_EQ(text.find("good.log"), std::string::npos) << text;
}

TEST_F(Button1ClickTest, FileAddedAfterSelectIsConvertedAndBarKeepsItsPosition) {
    const std::string folder = MakeFolder("logs", {{"a.log", kLogBefore}});
    SelectFolder(folder);
    Form1->Button1->click();
    // A second run starts where the first left the bar: position 0 of 0..0
    // is kept inside the new range 0..1.
    MakeFolder("logs", {{"b.log", kLogBefore}});
    std::vector<int> positions;
    QObject::connect(Form1->ProgressBar1, &QProgressBar::valueChanged, Form1,
                     [&positions](int value) { positions.push_back(value); });
    Form1->Button1->click();

    EXPECT_EQ(ReadBytes(folder + "/b.log"), kLogAfter);
    // The list is read anew by the run, without another "Select". The bar already stands at 0, so
    // setting it to 0 for a.log emits no `valueChanged`, and only the move to 1 for b.log is
    // recorded.
    EXPECT_EQ(positions, (std::vector<int>{1}));
    EXPECT_EQ(m_boxes, (std::vector<MessageBoxRequest>{InformationBox(), InformationBox()}));
}

TEST_F(Button1ClickTest, FolderWithOneNameRunsOverRangeZeroToZero) {
    const std::string folder = MakeFolder("one", {{"only.log", kLogBefore}});
    SelectFolder(folder);
    Form1->Button1->click();

    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{InformationBox()});
    // The lowest maximum a run can have: one name gives 1 - 1 = 0, and the run still converts the
    // file. With no names at all the run fails, as the empty folder test below shows.
    EXPECT_EQ(Form1->ProgressBar1->maximum(), 0);
    EXPECT_EQ(ReadBytes(folder + "/only.log"), kLogAfter);
}

TEST_F(Button1ClickTest, AbortKeepsPathFieldButKonwertujConvertsTheOpenFolder) {
    const std::string a = MakeFolder("A", {{"x.log", kLogBefore}});
    const std::string b = MakeFolder("B", {{"x.log", kLogBefore}});
    SelectFolder(a);
    Form1->Button4->click();
    Form2->DirectoryListBox1->SetDirectory(b);
    Form2->Button2->click();

    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->Edit1->text().toStdString(), a);
    Form1->Button1->click();

    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{InformationBox()});
    // The run converts the folder open in `Form2`, B, while the path field still shows A. Code
    // that took the folder from the field would convert A and fail both comparisons.
    EXPECT_EQ(ReadBytes(b + "/x.log"), kLogAfter);
    EXPECT_EQ(ReadBytes(a + "/x.log"), kLogBefore);
}

TEST_F(Button1ClickTest, EmptyFolderFailsWithPropertyOutOfRangeAndConvertsNothing) {
    const std::string folder = MakeFolder("empty");
    SelectFolder(folder);
    Form1->Button1->click();

    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{
                           ErrorBox(QStringLiteral("TProgressBar property out of range."))});
    // A failure while the range is being set leaves the bar hidden, unlike a failure at a file,
    // which leaves it visible.
    EXPECT_FALSE(Form1->ProgressBar1->isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder + "/temp.txt"));
    ExpectAllEnabled(CurrentControlState());
}

TEST_F(Button1ClickTest, FailingRunNamesTheFileLeavesBarVisibleAndShowsNoInformationBox) {
    const std::string folder =
        MakeFolder("logs", {{"a.log", kLogBefore}, {"b.log", kLogBefore}, {"c.log", kLogBefore}});
    SelectFolder(folder);
    // Taken by the run's first event pump: b.log goes after the list was read.
    Queue([folder] { std::filesystem::remove(folder + "/b.log"); });
    Form1->Button1->click();

    // The message, then the file it concerns, shortened as the path field
    // shows paths.
    const std::string failing = folder + "/b.log";
    EXPECT_EQ(m_boxes,
              std::vector<MessageBoxRequest>{ErrorBox(QString::fromStdString(
                  "Cannot open file " + failing + ".\nNie udało się poprawić pliku: " +
                  display::ShortenPath(failing, 65, '/') + "\nPliki po nim pozostawiono bez zmian."))});
    EXPECT_TRUE(Form1->ProgressBar1->isVisible());
    // The bar moves to a file before that file is opened, so after the failure it stands at the
    // index of b.log, 1 of 0 to 2.
    EXPECT_EQ(Form1->ProgressBar1->value(), 1);
    EXPECT_EQ(ReadBytes(folder + "/a.log"), kLogAfter);
    EXPECT_EQ(ReadBytes(folder + "/c.log"), kLogBefore);
    ExpectAllEnabled(CurrentControlState());
}

TEST_F(Button1ClickTest, RunLocksControlsThatCouldChangeItAndUnlocksAfterSuccessOrFailure) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing run" : "run that ends normally");
        const std::string folder = MakeFolder(fails ? "failing" : "normal",
                                              {{"a.log", kLogBefore}, {"b.log", kLogBefore}});
        SelectFolder(folder);
        // Starts as all false. If the queued action never ran, `ExpectLockedForRun` would fail on
        // the three main window controls it expects to be enabled.
        ControlState during{};
        Queue([&during, fails, folder] {
            during = CurrentControlState();
            if (fails) {
                // The state is read first, and b.log goes only after the run has listed it, which
                // makes the run fail at that file.
                std::filesystem::remove(folder + "/b.log");
            }
        });
        // Without this the second pass would still hold the first pass's box, and the size check
        // below would see 2.
        m_boxes.clear();
        Form1->Button1->click();

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].kind, fails ? MessageBoxRequest::Kind::ErrorBox
                                         : MessageBoxRequest::Kind::InformationBox);
        ExpectLockedForRun(during);
        ExpectAllEnabled(CurrentControlState());
    }
}

// Enter on "Konwertuj", and again a moment later while the run goes on: the
// focus stays on "Konwertuj" all along, the second Enter starts nothing, and
// the program goes on after the run's box.
TEST_F(Button1ClickTest, EnterTwiceDuringARunConvertsOnceAndKeepsTheFocusOnKonwertuj) {
    const std::string folder = MakeFolder("logs", {{"a.log", kLogBefore}, {"b.log", kLogBefore}});
    SelectFolder(folder);
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->Button1->setFocus();
    QWidget* focusDuringRun = nullptr;
    // Queued before the first Enter, because that key press returns only after the run.
    // `focusDuringRun` stays null if the action is never taken.
    Queue([&focusDuringRun] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focusDuringRun = QApplication::focusWidget();
    });
    QTest::keyClick(Form1->Button1, Qt::Key_Return);

    EXPECT_EQ(focusDuringRun, Form1->Button1);
    // A second run would have added a second box, so a single one proves that the second Enter was
    // ignored.
    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{InformationBox()});
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    EXPECT_FALSE(TApplication::Instance()->Terminated());
    EXPECT_EQ(ReadBytes(folder + "/a.log"), kLogAfter);
    EXPECT_EQ(ReadBytes(folder + "/b.log"), kLogAfter);
}

// "Koniec", or closing the main window, while a run dispatches events: the
// run finishes, its information box shows (and can run a loop of its own),
// then the event loop ends with exit code 0.
class TerminationDuringRunTest : public ProgramFixture,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminationDuringRunTest, RunFinishesShowsInformationBoxThenLoopEnds) {
    const std::string how = GetParam();
    const std::string folder = MakeFolder("logs", {{"a.log", kLogBefore}, {"b.log", kLogBefore}});
    SelectFolder(folder);
    Form1->Button4->click(); // Form2 open too: closing the main window ends it all the same

    bool terminatedBeforeBox = false;
    // Tells three outcomes apart: -2 means that no box was shown, -1 is what `QEventLoop::exec()`
    // returns at once when the thread's loops have already been told to quit, and 7 shows that the
    // box's loop ran until its timer ended it.
    int nestedLoopResult = -2;
    m_onBox = [&](const MessageBoxRequest&) {
        terminatedBeforeBox = TApplication::Instance()->Terminated();
        // A box runs a loop of its own; it must not return at once.
        QEventLoop boxLoop;
        QTimer::singleShot(0, &boxLoop, [&boxLoop] { boxLoop.exit(7); });
        nestedLoopResult = boxLoop.exec();
    };
    // The outer action runs in the main loop and starts the run. The inner one is queued just
    // before the click, so the next dispatch, the run's own pump, takes it; queued after the
    // click, it would come when the run is already over.
    Queue([how] {
        // Taken by the run's event pump, after the click has started the run.
        ProgramFixture::Queue([how] {
            if (how == "Koniec") {
                Form1->Button3->click();
            } else {
                Form1->close();
            }
        });
        Form1->Button1->click();
    });
    const int exitCode = TApplication::Instance()->Run();

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(m_boxes, std::vector<MessageBoxRequest>{InformationBox()});
    // The request to end was already noted when the box opened, yet the files were converted and
    // the box could still run its loop. The end of the main loop has to wait for both.
    EXPECT_TRUE(terminatedBeforeBox);
    EXPECT_EQ(nestedLoopResult, 7);
    EXPECT_EQ(ReadBytes(folder + "/a.log"), kLogAfter);
    EXPECT_EQ(ReadBytes(folder + "/b.log"), kLogAfter);
    // The loop's end destroyed the windows and reset their globals.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
}

INSTANTIATE_TEST_SUITE_P(KoniecOrClose, TerminationDuringRunTest,
                         ::testing::Values("Koniec", "close"));

using ShutdownTest = ProgramFixture;

TEST_F(ShutdownTest, ClosingForm2KeepsLoopRunningClosingMainWindowEndsIt) {
    bool runningAfterForm2Closed = false;
    Queue([&runningAfterForm2Closed] {
        Form2->ShowWindow();
        Form2->close();
        // Looks at the result in a later dispatch, which takes place only if the loop outlived the
        // closing of `Form2`. `Form2` is then shown again, so that closing the main window has to
        // end the loop with another window still open.
        ProgramFixture::Queue([&runningAfterForm2Closed] {
            runningAfterForm2Closed = !TApplication::Instance()->Terminated() && Form2 != nullptr;
            Form2->ShowWindow();
            Form1->close();
        });
    });
    EXPECT_EQ(TApplication::Instance()->Run(), 0);
    EXPECT_TRUE(runningAfterForm2Closed);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ShutdownTest, MinimisingMainWindowHidesForm2AndRestoringShowsIt) {
    Form2->ShowWindow();
    // No events are processed between the state changes and the checks, so `Form2` has to be
    // hidden, and later shown again, within the `setWindowState()` calls themselves.
    Form1->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(Form2->isVisible());
    Form1->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Form2->isVisible());
}
