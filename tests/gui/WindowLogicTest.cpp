#include "cabrillo/ValidateFolder.h"
#include "display/RefusedLogsText.h"
#include "display/ShortenPath.h"
#include "display/VersionText.h"
#include "gui/ErrorDisplay.h"
#include "gui/FolderWindow.h"
#include "gui/MainWindow.h"
#include "gui/RunAccount.h"
#include "gui/WindowTexts.h"
#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/PathSeparator.h"
#include "tests/gui/RecordingViews.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/VectorNameList.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Both windows' logic over recording views, started (as the program is) in a
// folder that is the process's current folder meanwhile:  logs/ (a.log, x.txt)
// empty/  top.cbr.
class WindowLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT further down can end SetUp early and TearDown still runs then, so the folder
        // to go back to is saved before anything else.
        m_previous = std::filesystem::current_path();
        m_tree.Write("top.cbr", "QSO; 1\n");
        for (const char* folder : {"logs", "empty"}) {
            std::filesystem::create_directory(PathFromText(m_tree.PathOf(folder)));
        }
        // The first line has a semicolon after QSO and the last one has no line end, which gives a
        // conversion two things to change.
        m_tree.Write(Join("logs", "a.log"), "QSO; 1\nQSO: 2");
        m_tree.Write(Join("logs", "x.txt"), "text\n");
        ASSERT_EQ(platform::ResolveFolder(m_tree.Path(), m_root), 0);
        std::filesystem::current_path(PathFromText(m_root));
        // Keeps the text up to and including the first separator: "/" from "/tmp/x", "C:\" from
        // "C:\Temp\x".
        const std::string drive = m_root.substr(0, m_root.find(platform::PathSeparator()) + 1);
        // The lambda owns a copy of `drive` because it is called after SetUp has returned. With a
        // single volume, index 0 is the drive of the test folder.
        m_drives.SetVolumeSource([drive] { return std::vector<platform::Volume>{{drive, ""}}; });

        m_drives.SetView(&m_driveView);
        m_folders.SetView(&m_folderView);
        m_files.SetView(&m_fileView);
        m_bar.SetView(&m_barView);
        m_main.FormCreate();
        m_folder.Create();
        m_main.SetFolderWindow(&m_folder);
        m_folder.SetHandOver(&m_main);
        // Drops what creation logged, so that a test's expected calls begin with its own first
        // action. The fields of the views keep their values.
        m_log.calls.clear();
    }

    // Members are destroyed only after TearDown, so the process has already left the test folder
    // when m_tree goes.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // Puts the separator in without looking at `a`, which must therefore not end with one.
    static std::string Join(const std::string& a, const std::string& b) {
        return a + platform::PathSeparator() + b;
    }
    std::string Under(const std::string& name) const { return Join(m_root, name); }

    // Shows the folder selection window, opens `folder` there and hands it
    // over with "Select".
    void SelectFolder(const std::string& folder) {
        m_folder.ShowWindow();
        m_folders.SetDirectory(folder);
        m_folder.Button1Click();
        m_log.calls.clear();
    }

    FileTestFolder m_tree;
    std::filesystem::path m_previous;
    std::string m_root;
    CallLog m_log;
    RecordingShell m_shell{m_log};
    RecordingDrives m_driveView;
    RecordingFolders m_folderView;
    RecordingFiles m_fileView{m_log};
    RecordingBar m_barView{m_log};
    RecordingFolderWindow m_folderWindowView{m_log};
    RecordingMainWindow m_mainView;
    gui::DriveList m_drives;
    gui::FolderList m_folders;
    gui::FileList m_files;
    gui::ProgressBar m_bar;
    gui::FolderWindow m_folder{m_folderWindowView, m_drives, m_folders, m_files, m_shell};
    gui::MainWindow m_main{m_mainView, m_bar, m_shell};
};

TEST_F(WindowLogicTest, CreationEmptiesBothPathFieldsHidesTheBarAndShowsTheVersion) {
    EXPECT_EQ(m_mainView.pathField, "");
    EXPECT_EQ(m_mainView.version, display::GetVersionText());
    EXPECT_FALSE(m_barView.visible);
    EXPECT_EQ(m_folderWindowView.pathField, "");
    EXPECT_FALSE(m_folderWindowView.visible);
    EXPECT_EQ(m_folderView.rebuilds, 0); // nothing is read before the first showing
}

TEST_F(WindowLogicTest, FirstShowingShowsTheStartUpFolderAndLaterOnesOnlyBringTheWindowUp) {
    m_main.Button4Click();
    EXPECT_EQ(m_log.calls, (Calls{"centre", "focus folder list", "show in front"}));
    EXPECT_EQ(m_driveView.selection, 0);
    EXPECT_EQ(m_folder.CurrentFolder(), m_root);
    EXPECT_EQ(m_folderWindowView.pathField, m_root);
    EXPECT_EQ(m_fileView.names, (std::vector<std::string>{"top.cbr"}));
    // Setting the drive, the folder and the path field together costs a single reading of the
    // files.
    EXPECT_EQ(m_fileView.readings, 1);

    m_log.calls.clear();
    // A marker that a refresh of the field would overwrite; it survives the second showing.
    m_folderWindowView.pathField = "typed";
    m_main.Button4Click();
    EXPECT_EQ(m_log.calls, Calls{"show in front"});
    EXPECT_EQ(m_folderWindowView.pathField, "typed");
}

TEST_F(WindowLogicTest, FolderListEventsSetThePathFieldToTheOpenFolder) {
    m_folder.ShowWindow();
    struct Case {
        const char* what;
        std::function<void()> event;
        std::string folder;
    };
    const Case cases[] = {
        {"highlight moved", [this] { m_folders.Click(); }, m_root},
        {"item opened", [this] { m_folders.OpenItem(m_folderView.currentRow + 2); }, Under("logs")},
        {"drive chosen again", [this] { m_drives.Select(0); }, Under("logs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folderWindowView.pathField = "typed";
        c.event();
        EXPECT_EQ(m_folderWindowView.pathField, c.folder);
        EXPECT_EQ(m_files.Directory(), c.folder);
    }
}

TEST_F(WindowLogicTest, DriveThatCannotBeEnteredFailsAndLeavesTheListsOnThePreviousFolder) {
    const std::string drive = m_root.substr(0, m_root.find(platform::PathSeparator()) + 1);
    // A drive letter that no drive has, or a mount point that is not there.
    const std::string gone = platform::PathSeparator() == '\\' ? "Q:\\" : Under("unmounted");
    m_drives.SetVolumeSource([drive, gone] {
        return std::vector<platform::Volume>{{drive, ""}, {gone, ""}};
    });
    m_folder.ShowWindow();
    m_folderWindowView.pathField = "typed";

    gui::Guard(m_shell, [this] { m_drives.Select(1); });

    ASSERT_EQ(m_shell.boxes.size(), 1u);
    EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::ErrorBox);
    EXPECT_EQ(m_driveView.selection, 1);
    EXPECT_EQ(m_folder.CurrentFolder(), m_root);
    EXPECT_EQ(m_files.Directory(), m_root);
    EXPECT_EQ(m_folderWindowView.pathField, "typed");

    m_drives.Select(0); // choosing the folder list's own drive brings them in line
    EXPECT_EQ(m_folderWindowView.pathField, m_root);
}

TEST_F(WindowLogicTest, FileListIsForViewingOnly) {
    m_folder.ShowWindow();
    m_log.calls.clear();
    m_files.Click();
    EXPECT_EQ(m_log.calls, (Calls{"clear file highlight", "focus folder list"}));
}

TEST_F(WindowLogicTest, SelectHandsTheFieldOverShortenedAndInFullAbortHandsNothingOver) {
    const std::string longPath = Join(Join(Under("a-folder-with-a-long-name"), "and-another"),
                                      "and-a-third-one-to-pass-the-limit");
    std::filesystem::create_directories(PathFromText(longPath));
    struct Case {
        const char* what;
        bool select;
        std::string typed; // empty: as the window set it
        std::string field;
        std::string hint;
        std::string current; // the folder list's afterwards
        int rebuilds;        // of the folder list
    };
    const Case cases[] = {
        {"Select as set", true, "", m_root, m_root, m_root, 0},
        {"Select typed, long: entered first", true, longPath,
         display::ShortenPath(longPath, 65, platform::PathSeparator()), longPath, longPath, 1},
        {"Select typed, the current folder", true, longPath,
         display::ShortenPath(longPath, 65, platform::PathSeparator()), longPath, longPath, 0},
        {"Abort", false, "typed", "earlier", "earlier hint", longPath, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_mainView.pathField = "earlier";
        m_mainView.hint = "earlier hint";
        m_folder.ShowWindow();
        if (!c.typed.empty()) {
            m_folderWindowView.pathField = c.typed;
        }
        const int rebuilds = m_folderView.rebuilds;
        c.select ? m_folder.Button1Click() : m_folder.Button2Click();
        EXPECT_EQ(m_mainView.pathField, c.field);
        EXPECT_LE(m_mainView.pathField.size(), 65u);
        EXPECT_EQ(m_mainView.hint, c.hint);
        EXPECT_FALSE(m_folderWindowView.visible);
        EXPECT_EQ(m_folder.CurrentFolder(), c.current);
        EXPECT_EQ(m_files.Directory(), c.current);
        EXPECT_EQ(m_folderView.rebuilds - rebuilds, c.rebuilds);
    }
}

// What "Select" hands over is what "Konwertuj" converts: a typed folder is
// entered first, with its files, a relative one from the open folder as
// opening items there would reach it; one that cannot be entered fails as
// the folder list's own entering fails, and nothing is handed over. A text
// that names the open folder in other words enters nothing, also during a
// run.
TEST_F(WindowLogicTest, SelectEntersATypedFolderOrFailsAndHandsNothingOver) {
    m_tree.Write(Join("logs", "typed.log"), "QSO; 4\n");
    m_tree.Write("plain.txt", "not a folder\n");
    const std::string up = "..";
    const char separator = platform::PathSeparator();
    struct Case {
        const char* what;
        std::string from; // the open folder
        std::string typed;
        std::string entered; // the folder handed over; empty: none
        bool duringRun;
        const char* failure; // the message, when its text matters
        int rebuilds;        // of the folder list
    };
    const Case cases[] = {
        {"another folder", m_root, Under("logs"), Under("logs"), false, nullptr, 1},
        {"another folder, with a trailing separator", m_root, Under("logs") + separator,
         Under("logs"), false, nullptr, 1},
        {"relative: a subfolder of the open folder", m_root, "logs", Under("logs"), false, nullptr,
         1},
        {"relative: the folder above the open one", Under("logs"), up, m_root, false, nullptr, 1},
        {"relative: over the folder above", Under("empty"), up + separator + "logs", Under("logs"),
         false, nullptr, 1},
        {"the open folder with a trailing separator", Under("logs"), Under("logs") + separator,
         Under("logs"), false, nullptr, 0},
        {"the open folder in other words, during a run", Under("logs"),
         Join(Under("empty"), up) + separator + "logs", Under("logs"), true, nullptr, 0},
        {"a folder that is not there", m_root, Under("gone"), "", false, nullptr, 0},
        {"a file", m_root, Under("plain.txt"), "", false, nullptr, 0},
        {"another folder, during a run", m_root, Under("logs"), "", true,
         "A conversion is already running", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.ShowWindow();
        m_folders.SetDirectory(c.from);
        m_mainView.pathField = "earlier";
        m_folderWindowView.pathField = c.typed;
        m_folder.SetLocked(c.duringRun);
        m_shell.boxes.clear();
        const int rebuilds = m_folderView.rebuilds;
        gui::Guard(m_shell, [this] { m_folder.Button1Click(); });
        m_folder.SetLocked(false);
        EXPECT_EQ(m_folderView.rebuilds - rebuilds, c.rebuilds);

        if (!c.entered.empty()) {
            EXPECT_TRUE(m_shell.boxes.empty());
            EXPECT_EQ(m_folder.CurrentFolder(), c.entered);
            EXPECT_EQ(m_files.Directory(), c.entered);
            // Entering shows the folder; otherwise the text stays as typed.
            EXPECT_EQ(m_folderWindowView.pathField, c.rebuilds > 0 ? c.entered : c.typed);
            EXPECT_EQ(m_mainView.pathField, c.entered);
            EXPECT_EQ(m_mainView.hint, c.entered);
            EXPECT_FALSE(m_folderWindowView.visible);
            continue;
        }
        ASSERT_EQ(m_shell.boxes.size(), 1u);
        EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::ErrorBox);
        if (c.failure != nullptr) {
            EXPECT_EQ(m_shell.boxes[0].text, std::string(c.failure) + ".");
        }
        EXPECT_EQ(m_folder.CurrentFolder(), c.from);
        EXPECT_EQ(m_files.Directory(), c.from);
        EXPECT_EQ(m_folderWindowView.pathField, c.typed);
        EXPECT_EQ(m_mainView.pathField, "earlier");
        EXPECT_TRUE(m_folderWindowView.visible);
    }
    // The subfolder "logs" of the open folder, not of the folder the
    // program was started in.
    m_folder.ShowWindow();
    m_folders.SetDirectory(Under("logs"));
    std::filesystem::create_directory(PathFromText(Join(Under("logs"), "logs")));
    m_folderWindowView.pathField = "logs";
    m_folder.Button1Click();
    EXPECT_EQ(m_folder.CurrentFolder(), Join(Under("logs"), "logs"));
}

TEST_F(WindowLogicTest, ConvertWithoutAChosenFolderShowsTheErrorDialogAndNothingElse) {
    m_main.Button1Click();
    EXPECT_EQ(m_log.calls, Calls{"box Error"});
    ASSERT_EQ(m_shell.boxes.size(), 1u);
    EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::ErrorDialog);
    EXPECT_EQ(m_shell.boxes[0].text, "Brak katalogu z plikami do konwersji!");
}

TEST_F(WindowLogicTest, ConvertRunsOverTheFolderWindowsFolderInItsStepsAndReportsSuccess) {
    SelectFolder(Under("logs"));
    m_mainView.pathField = "typed";                    // only decides that a folder was chosen
    m_tree.Write(Join("logs", "later.log"), "QSO; 3"); // added after "Select"

    m_main.Button1Click();

    EXPECT_EQ(m_log.calls,
              (Calls{"lock lists", "show bar", "unlock lists", "hide bar", "box Informacja"}));
    EXPECT_EQ(m_shell.boxes.back().kind, gui::MessageBox::Kind::InformationBox);
    EXPECT_EQ(m_shell.boxes.back().text, "Wszystkie pliki poprawione!");
    EXPECT_EQ(m_barView.min, 0);
    EXPECT_EQ(m_barView.max, 2); // every name counts, x.txt too
    EXPECT_GT(m_shell.pumps, 0);
    EXPECT_EQ(m_tree.Read(Join("logs", "a.log")), "QSO: 1\r\nQSO: 2\r\n");
    EXPECT_EQ(m_tree.Read(Join("logs", "later.log")), "QSO: 3\r\n");
    EXPECT_EQ(m_tree.Read("top.cbr"), "QSO; 1\n");
}

TEST_F(WindowLogicTest, FilesThatAreNotTextAreNamedUnderTheSuccessAndLeftAsTheyAre) {
    // The length is given because the bytes include a zero, at which a plain literal would end.
    // The "QSO;" after it would be changed if the file were treated as text.
    const std::string zipped("PK\x03\x04\0QSO;\n", 10);
    m_tree.Write(Join("logs", "b.cbr.zip"), zipped);
    SelectFolder(Under("logs"));
    m_mainView.pathField = "typed";

    m_main.Button1Click();

    EXPECT_EQ(m_shell.boxes.back().kind, gui::MessageBox::Kind::InformationBox);
    EXPECT_EQ(m_shell.boxes.back().text,
              "Wszystkie pliki poprawione!\nPominięto plik, który nie jest tekstem (bez zmian): "
              "b.cbr.zip");
    EXPECT_EQ(m_tree.Read(Join("logs", "b.cbr.zip")), zipped);
    EXPECT_EQ(m_tree.Read(Join("logs", "a.log")), "QSO: 1\r\nQSO: 2\r\n");
}

// The information box of a run whose converted logs have errors: how many
// logs a robot would refuse and the first errors, exactly those that
// validating the converted folder afterwards finds.
TEST_F(WindowLogicTest, ErrorsInTheConvertedLogsAreShownUnderTheSuccess) {
    const std::string folder = Under("val");
    std::filesystem::create_directory(PathFromText(folder));
    m_tree.Write(Join("val", "good.log"),
                 "START-OF-LOG: 3.0\nCALLSIGN: SP9XYZ\nCONTEST: CQ-WW-SSB\n"
                 "QSO; 14200 PH 2024-10-26 0001 SP9XYZ 59 15 DL1ABC 59 14\nEND-OF-LOG:\r\n");
    m_tree.Write(Join("val", "nocall.cbr"),
                 "START-OF-LOG: 3.0\nCONTEST: CQ-WW-SSB\n"
                 "QSO: 14200 PH 2024-10-26 0001 SP9XYZ 59 15 DL1ABC 59 14\nEND-OF-LOG:\r\n");
    m_tree.Write(Join("val", "short.log"), "START-OF-LOG: 3.0\rQSO; 14200 PH\r");
    m_tree.Write(Join("val", "notes.log"), "not a log\n");
    // Already right, so the run writes no copy of it: validated all the same.
    m_tree.Write(Join("val", "right.log"),
                 "START-OF-LOG: 3.0\r\nCONTEST: CQ-WW-SSB\r\n"
                 "QSO: 14200 PH 2024-10-26 0001 SP9XYZ 59 15 DL1ABC 59 14\r\n");
    SelectFolder(folder);

    m_main.Button1Click();

    ASSERT_EQ(m_shell.boxes.size(), 1u);
    const std::string text = m_shell.boxes[0].text;
    EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::InformationBox);
    EXPECT_TRUE(text.starts_with(
        "Wszystkie pliki poprawione!\nRobot zawodów odrzuciłby 3 dzienniki z powodu błędów:\n"))
        << text;
    EXPECT_EQ(text.find("good.log"), std::string::npos) << text;
    EXPECT_EQ(text.find("notes.log"), std::string::npos) << text;

    class NoValidationReport : public cabrillo::ValidationObserver {
        void FileValidated(std::size_t, const std::string&, bool) override {}
        void FileSkipped(std::size_t, const std::string&, const conversion::NotText&) override {}
        void FileNotValidated(std::size_t, const std::string&, const std::exception&) override {}
    } noReport;
    const conversion::VectorNameList names(m_files.Names());
    gui::ProgressBar bar;
    gui::RunAccount afterwards(bar, names);
    cabrillo::LogValidator validator(afterwards);
    cabrillo::ValidateFolder(
        folder, names, afterwards, [] {}, validator, noReport);
    EXPECT_EQ(text,
              display::WithRefusedLogs("Wszystkie pliki poprawione!", afterwards.RefusedLogs(),
                                       afterwards.FirstErrors(), afterwards.Errors(), folder));
}

// Only errors count: a warning is a finding that a robot may take.
TEST(RunAccountTest, CountsTheLogsWithErrorsAndShowsTheFirstErrorsButNoWarning) {
    const conversion::VectorNameList names({"a.log", "b.log", "c.log"});
    gui::ProgressBar bar;
    gui::RunAccount account(bar, names);
    using Kind = cabrillo::Severity;
    account.SetPosition(0);
    account.Found(3, Kind::Warning, "a warning");
    account.SetPosition(1);
    account.Found(1, Kind::Error, "first");
    account.Found(2, Kind::Warning, "a warning");
    account.Found(4, Kind::Error, "second");
    account.SetPosition(2);
    for (std::uint64_t line = 1; line <= display::kFindingsShown; ++line) {
        account.Found(line, Kind::Error, "more");
    }
    EXPECT_EQ(account.RefusedLogs(), 2u);
    EXPECT_EQ(account.Errors(), 2 + display::kFindingsShown);
    ASSERT_EQ(account.FirstErrors().size(), display::kFindingsShown);
    EXPECT_EQ(account.FirstErrors()[0].name, "b.log");
    EXPECT_EQ(account.FirstErrors()[0].line, 1u);
    EXPECT_EQ(account.FirstErrors()[1].message, "second");
    EXPECT_EQ(account.FirstErrors()[2].name, "c.log");
    EXPECT_EQ(bar.Position(), 2);
}

// The file that a failure concerns: the one the run is on, or one whose
// replacement failed later; none where the message tells the failure in full
// (a writer's bytes saved from a file already in place), which the window
// then shows as it is.
TEST(RunAccountTest, FailureConcernsTheFileInHandOrTheFailedOneOrNoneWhenToldInFull) {
    const conversion::VectorNameList names({"a.log", "b.log"});
    gui::ProgressBar bar;
    gui::RunAccount account(bar, names);
    account.SetPosition(1);
    EXPECT_EQ(account.Current(), std::optional<std::string>("b.log"));
    account.ReplacementFailed(0, "a.log");
    EXPECT_EQ(account.Current(), std::optional<std::string>("a.log"));
    account.FailureToldInFull();
    EXPECT_EQ(account.Current(), std::nullopt);
}

TEST_F(WindowLogicTest, ConvertOverAnEmptyListFailsWithTheBarsRangeAndShowsNoBar) {
    SelectFolder(Under("empty"));
    gui::Guard(m_shell, [this] { m_main.Button1Click(); });
    EXPECT_EQ(m_log.calls, (Calls{"lock lists", "unlock lists", "box Title"}));
    EXPECT_EQ(m_shell.boxes.back().text, "TProgressBar property out of range.");
    EXPECT_FALSE(m_barView.visible);
}

// The error box of a run that fails on a file keeps the failure's message
// and names the file, its path shortened as the path field shows paths.
TEST_F(WindowLogicTest, FailureOnAFileNamesItAndSaysTheFilesAfterItWereLeftAlone) {
    const std::string longFolder =
        Join(Join("a-folder-with-a-long-name", "and-another"), "and-a-third-one-to-pass-the-limit");
    for (const std::string& folder : {std::string("logs"), longFolder}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directories(PathFromText(Under(folder)));
        for (const char* name : {"a.log", "b.log", "c.log"}) {
            m_tree.Write(Join(folder, name), "QSO; 1\n");
        }
        SelectFolder(Under(folder));
        const std::string failing = Join(Under(folder), "b.log");
        // Taken by the run's first event pump, after the list was read.
        m_shell.queued.push_back([failing] { std::filesystem::remove(PathFromText(failing)); });
        m_shell.boxes.clear();

        gui::Guard(m_shell, [this] { m_main.Button1Click(); });

        ASSERT_EQ(m_shell.boxes.size(), 1u);
        EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::ErrorBox);
        EXPECT_EQ(m_shell.boxes[0].caption, "Title");
        const std::string shown = display::ShortenPath(failing, 65, platform::PathSeparator());
        EXPECT_LE(shown.size(), 65u);
        EXPECT_EQ(m_shell.boxes[0].text, "Cannot open file " + failing +
                                             ".\nNie udało się poprawić pliku: " + shown +
                                             "\nPliki po nim pozostawiono bez zmian.");
        EXPECT_TRUE(m_barView.visible);
        EXPECT_EQ(m_tree.Read(Join(folder, "a.log")), "QSO: 1\r\n\r\n");
        EXPECT_EQ(m_tree.Read(Join(folder, "c.log")), "QSO; 1\n");
    }
}

// The replacements of a group are made together after its last file: the
// failure of one names that file, not the one the run was on.
TEST_F(WindowLogicTest, FailureOfAReplacementNamesTheFileReplaced) {
    for (const char* name : {"b.log", "c.log"}) {
        m_tree.Write(Join("logs", name), "QSO; 1\n");
    }
    SelectFolder(Under("logs"));
    FaultyFileApi faults;
    faults.FailOperations({"ExchangeAt", "RenameAt"}, platform::kStatusAccessDenied);
    {
        ScopedFileApi installed(faults);
        gui::Guard(m_shell, [this] { m_main.Button1Click(); });
    }
    ASSERT_EQ(m_shell.boxes.size(), 1u);
    const std::string text = m_shell.boxes[0].text;
    EXPECT_NE(text.find("\nNie udało się poprawić pliku: " + Under(Join("logs", "a.log")) + "\n"),
              std::string::npos)
        << text;
    for (const char* name : {"b.log", "c.log"}) {
        EXPECT_EQ(m_tree.Read(Join("logs", name)), "QSO; 1\n");
    }
    EXPECT_EQ(m_tree.Read(Join("logs", "a.log")), "QSO; 1\nQSO: 2");
}

// A failure once every file is in place (the folder's own flush at the
// run's end) concerns no file of the list: the box names none and does not
// say that files were left as they are.
TEST_F(WindowLogicTest, FailureAfterTheLastFileIsInPlaceNamesNoFile) {
    SelectFolder(Under("logs"));
    FaultyFileApi faults;
    faults.FailOperation("SyncFolder", platform::kStatusDiskFull);
    {
        ScopedFileApi installed(faults);
        gui::Guard(m_shell, [this] { m_main.Button1Click(); });
    }
    ASSERT_EQ(m_shell.boxes.size(), 1u);
    EXPECT_EQ(m_shell.boxes[0].kind, gui::MessageBox::Kind::ErrorBox);
    EXPECT_EQ(m_shell.boxes[0].text.find("Nie udało się"), std::string::npos)
        << m_shell.boxes[0].text;
    EXPECT_EQ(m_tree.Read(Join("logs", "a.log")), "QSO: 1\r\nQSO: 2\r\n");
}

// A second press of "Konwertuj" while the run goes on (a repeated Enter)
// starts nothing and shows nothing; after the run it starts the next one.
TEST_F(WindowLogicTest, KonwertujPressedDuringARunDoesNothing) {
    SelectFolder(Under("logs"));
    int pressesDuringRun = 0;
    m_shell.queued.push_back([this, &pressesDuringRun] {
        m_main.Button1Click();
        ++pressesDuringRun;
    });
    gui::Guard(m_shell, [this] { m_main.Button1Click(); });
    EXPECT_EQ(pressesDuringRun, 1);
    EXPECT_EQ(m_log.calls,
              (Calls{"lock lists", "show bar", "unlock lists", "hide bar", "box Informacja"}));

    m_log.calls.clear();
    m_main.Button1Click();
    EXPECT_EQ(m_log.calls,
              (Calls{"lock lists", "show bar", "unlock lists", "hide bar", "box Informacja"}));
}

TEST_F(WindowLogicTest, KoniecDuringARunLetsTheRunFinishAndShowItsBox) {
    SelectFolder(Under("logs"));
    // Queued actions run when the conversion pumps events, so this click arrives in the middle of
    // the run.
    m_shell.queued.push_back([this] { m_main.Button3Click(); });
    m_main.Button1Click();
    const auto terminate = std::find(m_log.calls.begin(), m_log.calls.end(), "terminate");
    const auto box = std::find(m_log.calls.begin(), m_log.calls.end(), "box Informacja");
    // A missing "terminate" gives end(), which is not less than `box`, so this fails. A missing
    // box would let it pass, hence the check after it.
    EXPECT_TRUE(terminate < box);
    EXPECT_NE(box, m_log.calls.end());
    EXPECT_EQ(m_tree.Read(Join("logs", "a.log")), "QSO: 1\r\nQSO: 2\r\n");
}

} // namespace
