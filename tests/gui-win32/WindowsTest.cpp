// The real program under Wine (or Windows), driven by window messages: its
// windows as designed, its boxes, a conversion and its end.

#include "ProgramWindows.h"
#include "platform/ErrorStatus.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const wchar_t* kMainClass = L"TForm1";
constexpr const wchar_t* kMainCaption = L"Razidediz UNIX -> DOS";
constexpr const wchar_t* kFolderClass = L"TForm2";
constexpr const wchar_t* kFolderCaption = L"Folder or single file selection";
constexpr const wchar_t* kApplicationTitle = L"Razidediz UNIX->DOS";

// Controls by their window identifiers, as the program numbers them.
enum : int {
    kMainButton1 = 101, // Konwertuj
    kMainButton3,       // Koniec
    kMainLabel3,        // version
    kMainLabel1,        // Pliki źródłowe
    kMainButton4,       // Wybierz
    kMainEdit1,
    kMainProgressBar1,
};
enum : int {
    kDirectoryListBox1 = 201,
    kDriveComboBox2,
    kSelectButton,
    kAbortButton,
    kFileListBox1,
    kFolderEdit1,
    kFolderLabel1,
    kFolderLabel2,
    kFolderLabel3,
    kFolderLabel4,
};

struct Placed {
    int id;
    const wchar_t* text; // nullptr: not checked
    RECT place;          // left, top, right, bottom in the client area
    bool atLeast;        // labels grow to their text from their corner
};

void ExpectPlaces(HWND form, const Placed* controls, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Placed& expected = controls[i];
        SCOPED_TRACE("control " + std::to_string(expected.id));
        HWND control = GetDlgItem(form, expected.id);
        ASSERT_NE(control, nullptr);
        const RECT place = PlaceIn(form, control);
        EXPECT_EQ(place.left, expected.place.left);
        EXPECT_EQ(place.top, expected.place.top);
        if (expected.atLeast) {
            EXPECT_GE(place.right, expected.place.right);
            EXPECT_GE(place.bottom, expected.place.bottom);
        } else {
            EXPECT_EQ(place.right, expected.place.right);
            EXPECT_EQ(place.bottom, expected.place.bottom);
        }
        if (expected.text != nullptr) {
            EXPECT_EQ(TextOf(control), expected.text);
        }
    }
}

void ExpectCentred(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    EXPECT_NEAR(frame.left - area.left, area.right - frame.right, 1);
    EXPECT_NEAR(frame.top - area.top, area.bottom - frame.bottom, 1);
}

std::wstring NewFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"razidediz-win32-" + name + L"-" +
                          std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << bytes;
}

std::string Utf8Of(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system's DPI for the programs started while it lives (Wine reads it
// at each program's start), the former setting back afterwards.
class DpiSetting {
public:
    explicit DpiSetting(DWORD dpi) : m_dpi(dpi) {}
    ~DpiSetting() {
        if (m_key == nullptr) {
            return;
        }
        if (m_hadValue) {
            RegSetValueExW(m_key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_former),
                           sizeof m_former);
        } else {
            RegDeleteValueW(m_key, kValue);
        }
        RegCloseKey(m_key);
    }
    DpiSetting(const DpiSetting&) = delete;
    DpiSetting& operator=(const DpiSetting&) = delete;

    bool Set() {
        // Only Wine keeps the DPI where a program may set it for the next.
        if (std::getenv("WINELOADER") == nullptr ||
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        DWORD size = sizeof m_former;
        m_hadValue = RegQueryValueExW(m_key, kValue, nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&m_former), &size) == ERROR_SUCCESS;
        return RegSetValueExW(m_key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_dpi),
                              sizeof m_dpi) == ERROR_SUCCESS;
    }

private:
    static constexpr const wchar_t* kValue = L"LogPixels";
    DWORD m_dpi;
    DWORD m_former = 0;
    bool m_hadValue = false;
    HKEY m_key = nullptr;
};

class WindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // Under Wine the windows need an X display; Wine passes the Unix
        // environment on.
        if (std::getenv("WINELOADER") != nullptr && std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display for Wine's windows (run under xvfb-run)";
        }
    }

    // Starts the program in `folder` and waits for its main window.
    HWND Start(const std::wstring& folder) {
        m_program = std::make_unique<ProgramUnderTest>(folder);
        if (!m_program->Started()) {
            return nullptr;
        }
        return m_program->WaitForWindow(kMainClass, kMainCaption);
    }
    // "Wybierz", and the folder selection window it shows.
    HWND ShowFolderWindow(HWND main) {
        Press(GetDlgItem(main, kMainButton4));
        return m_program->WaitForWindow(kFolderClass, kFolderCaption);
    }
    ProgramUnderTest& Program() { return *m_program; }

private:
    std::unique_ptr<ProgramUnderTest> m_program;
};

TEST_F(WindowsTest, BothWindowsHaveTheirDesignedClientAreasAndControls) {
    HWND main = Start(NewFolder(L"layout"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ClientSize(main).cx, 459);
    EXPECT_EQ(ClientSize(main).cy, 102);
    ExpectCentred(main);
    const Placed mainControls[] = {
        {kMainButton1, L"Konwertuj", {248, 64, 353, 89}, false},
        {kMainButton3, L"Koniec", {368, 64, 441, 89}, false},
        {kMainButton4, L"Wybierz", {368, 24, 441, 49}, false},
        {kMainLabel1, L"Pliki \u017Ar\u00F3d\u0142owe", {16, 12, 82, 25}, true},
        {kMainEdit1, L"", {16, 28, 353, 49}, false},
        {kMainProgressBar1, nullptr, {0, 91, 459, 102}, false},
        // The version label is sized to its text.
        {kMainLabel3, L"1.00", {336, 2, 336, 2}, true},
    };
    ExpectPlaces(main, mainControls, std::size(mainControls));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, kMainProgressBar1)));

    // Fixed single border; minimise but no maximise on the main window,
    // both on the folder selection window.
    const LONG_PTR mainStyle = GetWindowLongPtrW(main, GWL_STYLE);
    EXPECT_EQ(mainStyle & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(mainStyle & (WS_SYSMENU | WS_MINIMIZEBOX), WS_SYSMENU | WS_MINIMIZEBOX);

    // The task bar's button is the application window's: the one visible
    // window that no other owns, captioned with the application title.
    HWND owner = GetWindow(main, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(TextOf(owner), kApplicationTitle);
    EXPECT_TRUE(IsWindowVisible(owner));
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);

    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(ClientSize(folder).cx, 447);
    EXPECT_EQ(ClientSize(folder).cy, 332);
    ExpectCentred(folder);
    EXPECT_EQ(GetWindow(folder, GW_OWNER), owner);
    const LONG_PTR folderStyle = GetWindowLongPtrW(folder, GWL_STYLE);
    EXPECT_EQ(folderStyle & WS_THICKFRAME, 0);
    EXPECT_EQ(folderStyle & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    const Placed folderControls[] = {
        {kDirectoryListBox1, nullptr, {8, 72, 233, 281}, false},
        {kDriveComboBox2, nullptr, {8, 304, 233, 323}, false},
        {kSelectButton, L"Select", {240, 296, 337, 324}, false},
        {kAbortButton, L"Abort", {344, 296, 443, 324}, false},
        {kFileListBox1, nullptr, {240, 72, 441, 289}, false},
        {kFolderEdit1, nullptr, {8, 24, 441, 45}, false},
        {kFolderLabel1, L"Selected Folder", {8, 8, 82, 21}, true},
        {kFolderLabel2, L"Folders:", {8, 56, 45, 69}, true},
        {kFolderLabel3, L"Files:", {240, 56, 264, 69}, true},
        {kFolderLabel4, L"Drive:", {8, 288, 36, 301}, true},
    };
    ExpectPlaces(folder, folderControls, std::size(folderControls));
}

// At 144 dots per inch the whole layout is half as large again: client
// areas, places and sizes alike, so that nothing is cut. Edges are scaled:
// the progress bar, aligned to the bottom, keeps its last row inside.
TEST_F(WindowsTest, LayoutScalesWithTheSystemDpi) {
    DpiSetting dpi(144);
    if (!dpi.Set()) {
        GTEST_SKIP() << "the system's DPI cannot be set here";
    }
    HWND main = Start(NewFolder(L"dpi"));
    ASSERT_NE(main, nullptr);
    const auto scaled = [](int pixels) { return MulDiv(pixels, 144, 96); };
    EXPECT_EQ(ClientSize(main).cx, scaled(459));
    EXPECT_EQ(ClientSize(main).cy, scaled(102));
    const RECT button = PlaceIn(main, GetDlgItem(main, kMainButton1));
    EXPECT_EQ(button.left, scaled(248));
    EXPECT_EQ(button.top, scaled(64));
    EXPECT_EQ(button.right - button.left, scaled(105));
    const RECT bar = PlaceIn(main, GetDlgItem(main, kMainProgressBar1));
    EXPECT_EQ(bar.top, scaled(91));
    EXPECT_EQ(bar.bottom, scaled(102));
    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(ClientSize(folder).cx, scaled(447));
    EXPECT_EQ(ClientSize(folder).cy, scaled(332));
    const RECT combo = PlaceIn(folder, GetDlgItem(folder, kDriveComboBox2));
    EXPECT_EQ(combo.top, scaled(304));
    EXPECT_EQ(combo.bottom, scaled(323));
}

// Moved to a monitor of another scale, a window gets WM_DPICHANGED with the
// rectangle that the system suggests. Wine runs one monitor and sends none:
// the message is sent here, its rectangle written into the program's memory.
LRESULT SendDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        ADD_FAILURE() << "cannot open the program's process: " << GetLastError();
        return 0;
    }
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    LRESULT result = 0;
    if (remote != nullptr &&
        WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        result = SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                              reinterpret_cast<LPARAM>(remote));
    } else {
        ADD_FAILURE() << "cannot write into the program's memory: " << GetLastError();
    }
    if (remote != nullptr) {
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return result;
}

// On a monitor at 144 dots per inch a window started at 96 is laid out
// anew as a whole, where the system suggests, and back again at 96.
TEST_F(WindowsTest, LayoutFollowsTheMonitorsDpi) {
    HWND main = Start(NewFolder(L"monitor"));
    ASSERT_NE(main, nullptr);
    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    const auto scaled = [](int pixels) { return MulDiv(pixels, 144, 96); };
    RECT frame{};
    GetWindowRect(main, &frame);
    const RECT suggested{frame.left + 10, frame.top + 20, frame.left + 700, frame.top + 240};
    const auto height = [](HWND form, int id) {
        const RECT place = PlaceIn(form, GetDlgItem(form, id));
        return place.bottom - place.top;
    };
    const LONG versionHeight = height(main, kMainLabel3);
    EXPECT_EQ(SendDpiChanged(main, 144, suggested), 0);
    RECT moved{};
    GetWindowRect(main, &moved);
    EXPECT_EQ(moved.left, suggested.left);
    EXPECT_EQ(moved.top, suggested.top);
    EXPECT_EQ(ClientSize(main).cx, scaled(459));
    EXPECT_EQ(ClientSize(main).cy, scaled(102));
    const RECT button = PlaceIn(main, GetDlgItem(main, kMainButton1));
    EXPECT_EQ(button.left, scaled(248));
    EXPECT_EQ(button.bottom, scaled(89));
    const RECT bar = PlaceIn(main, GetDlgItem(main, kMainProgressBar1));
    EXPECT_EQ(bar.bottom, scaled(102));
    // The version label is as high as its text: its font grew too.
    EXPECT_GE(height(main, kMainLabel3), versionHeight * 4 / 3);

    GetWindowRect(folder, &frame);
    EXPECT_EQ(SendDpiChanged(folder, 144, frame), 0);
    EXPECT_EQ(ClientSize(folder).cx, scaled(447));
    EXPECT_EQ(ClientSize(folder).cy, scaled(332));
    const RECT combo = PlaceIn(folder, GetDlgItem(folder, kDriveComboBox2));
    EXPECT_EQ(combo.top, scaled(304));
    EXPECT_EQ(combo.bottom, scaled(323));
    HWND files = GetDlgItem(folder, kFileListBox1);
    EXPECT_EQ(SendMessageW(files, LB_GETITEMHEIGHT, 0, 0), scaled(13));

    GetWindowRect(folder, &frame);
    EXPECT_EQ(SendDpiChanged(folder, 96, frame), 0);
    EXPECT_EQ(ClientSize(folder).cx, 447);
    EXPECT_EQ(ClientSize(folder).cy, 332);
    EXPECT_EQ(SendMessageW(files, LB_GETITEMHEIGHT, 0, 0), 13);
    const RECT comboBack = PlaceIn(folder, GetDlgItem(folder, kDriveComboBox2));
    EXPECT_EQ(comboBack.bottom - comboBack.top, 19);
}

// A screen reader (MSAA) names a field by the label just before it among
// its window's controls. Wine's accessibility proxies give no names across
// processes, so the order itself is checked.
TEST_F(WindowsTest, EachFieldComesRightAfterTheLabelThatNamesIt) {
    HWND main = Start(NewFolder(L"names"));
    ASSERT_NE(main, nullptr);
    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    const struct {
        HWND form;
        int id;
        const wchar_t* name;
    } fields[] = {
        {main, kMainEdit1, L"Pliki \u017Ar\u00F3d\u0142owe"},
        {folder, kDirectoryListBox1, L"Folders:"},
        {folder, kDriveComboBox2, L"Drive:"},
        {folder, kFileListBox1, L"Files:"},
        {folder, kFolderEdit1, L"Selected Folder"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.id);
        HWND label = GetWindow(GetDlgItem(field.form, field.id), GW_HWNDPREV);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(ClassOf(label), L"Static");
        EXPECT_EQ(TextOf(label), field.name);
    }
}

// A screen reader reads a drop-down list's value from its window text,
// which the system control keeps as the text of the item it shows: the
// drive of the start-up folder.
TEST_F(WindowsTest, DriveChooserValueIsTheDriveItShows) {
    const std::wstring start = NewFolder(L"drive");
    HWND main = Start(start);
    ASSERT_NE(main, nullptr);
    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    HWND combo = GetDlgItem(folder, kDriveComboBox2);
    const auto selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    ASSERT_GE(selected, 0);
    const std::wstring value = TextOf(combo);
    ASSERT_GE(value.size(), 2u);
    EXPECT_EQ(value[0], static_cast<wchar_t>(std::towlower(start[0])));
    EXPECT_EQ(value[1], L':');
    wchar_t item[MAX_PATH] = {};
    ASSERT_LT(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0), MAX_PATH);
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(value, item);
}

TEST_F(WindowsTest, TabOrderEnterAndSpaceAsDesigned) {
    HWND main = Start(NewFolder(L"keys"));
    ASSERT_NE(main, nullptr);
    // The focus starts on "Konwertuj"; Tab goes round in the designed order.
    const int order[] = {kMainButton1, kMainButton3, kMainButton4, kMainEdit1, kMainButton1};
    ASSERT_TRUE(WaitUntil([&] { return Program().Focus() == GetDlgItem(main, order[0]); }));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        PressKey(Program().Focus(), VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return Program().Focus() == GetDlgItem(main, order[i]); }));
    }
    // Enter on the focused "Wybierz" presses it.
    PressKey(Program().Focus(), VK_TAB);
    PressKey(Program().Focus(), VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return Program().Focus() == GetDlgItem(main, kMainButton4); }));
    PressKey(GetDlgItem(main, kMainButton4), VK_RETURN);
    HWND folder = Program().WaitForWindow(kFolderClass, kFolderCaption);
    ASSERT_NE(folder, nullptr);
    // The focus starts on the folder list; Tab goes through the drive
    // chooser and "Select" to "Abort", where Space presses it.
    const int folderOrder[] = {kDirectoryListBox1, kDriveComboBox2, kSelectButton, kAbortButton};
    ASSERT_TRUE(WaitUntil([&] { return Program().Focus() == GetDlgItem(folder, folderOrder[0]); }));
    for (std::size_t i = 1; i < std::size(folderOrder); ++i) {
        SCOPED_TRACE("folder window step " + std::to_string(i));
        PressKey(Program().Focus(), VK_TAB);
        ASSERT_TRUE(
            WaitUntil([&] { return Program().Focus() == GetDlgItem(folder, folderOrder[i]); }));
    }
    HWND abort = GetDlgItem(folder, kAbortButton);
    PressKey(abort, VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(folder); }));
}

// The mouse on the lists: a double click opens a folder (path field and file
// list follow), a click on a file leaves no file highlighted and puts the
// focus on the folder list.
TEST_F(WindowsTest, DoubleClickOpensAFolderAndAFileTakesNoHighlight) {
    const std::wstring start = NewFolder(L"lists");
    CreateDirectoryW((start + L"\\sub").c_str(), nullptr);
    WriteFile(start + L"\\sub\\a.cbr", "QSO; 1");
    WriteFile(start + L"\\sub\\b.log", "QSO; 2");
    HWND main = Start(start);
    ASSERT_NE(main, nullptr);
    HWND folder = ShowFolderWindow(main);
    ASSERT_NE(folder, nullptr);
    HWND folders = GetDlgItem(folder, kDirectoryListBox1);
    HWND files = GetDlgItem(folder, kFileListBox1);
    HWND path = GetDlgItem(folder, kFolderEdit1);
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(path).empty(); }));
    const std::wstring startPath = TextOf(path);
    const auto row = static_cast<int>(SendMessageW(
        folders, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"sub")));
    ASSERT_GE(row, 0);
    const auto itemHeight = static_cast<int>(SendMessageW(folders, LB_GETITEMHEIGHT, 0, 0));
    DoubleClick(folders, 20, row * itemHeight + itemHeight / 2);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(path) == startPath + L"\\sub"; }));
    EXPECT_TRUE(WaitUntil([&] { return SendMessageW(files, LB_GETCOUNT, 0, 0) == 2; }));

    Click(path, 20, 5);
    ASSERT_TRUE(WaitUntil([&] { return Program().Focus() == path; }));
    Click(files, 20, 5);
    EXPECT_TRUE(WaitUntil([&] { return Program().Focus() == folders; }));
    EXPECT_EQ(SendMessageW(files, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(WindowsTest, ConvertWithoutAFolderShowsTheErrorDialogOnly) {
    HWND main = Start(NewFolder(L"nofolder"));
    ASSERT_NE(main, nullptr);
    Press(GetDlgItem(main, kMainButton1));
    const Box box = Program().WaitForBox(L"Error");
    ASSERT_NE(box.handle, nullptr);
    EXPECT_EQ(box.text, L"Brak katalogu z plikami do konwersji!");
    EXPECT_TRUE(ShowsIcon(box));
    // The program's windows wait for the box.
    EXPECT_FALSE(IsWindowEnabled(main));
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, kMainProgressBar1)));
}

TEST_F(WindowsTest, ChooseSelectConvertReportsAndConvertsTheFilesOnDisk) {
    const std::wstring folder = NewFolder(L"convert");
    WriteFile(folder + L"\\sp9xyz.cbr", "START-OF-LOG: 3.0\nQSO; 14200 PH\nEND-OF-LOG:");
    WriteFile(folder + L"\\night.LOG", "QSO; 7050\rQSO: 7051");
    WriteFile(folder + L"\\notes.txt", "notes\n");
    HWND main = Start(folder);
    ASSERT_NE(main, nullptr);
    HWND form2 = ShowFolderWindow(main);
    ASSERT_NE(form2, nullptr);
    // The start-up folder is shown; "Select" hands it over.
    HWND files = GetDlgItem(form2, kFileListBox1);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(files, LB_GETCOUNT, 0, 0) == 3; }));
    Press(GetDlgItem(form2, kSelectButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form2); }));
    EXPECT_FALSE(TextOf(GetDlgItem(main, kMainEdit1)).empty());

    Press(GetDlgItem(main, kMainButton1));
    const Box box = Program().WaitForBox(L"Informacja");
    ASSERT_NE(box.handle, nullptr);
    // The log lacks its CALLSIGN: line, and more: the errors for which a
    // robot would refuse it come under the success.
    const std::string text = Utf8Of(box.text);
    EXPECT_TRUE(text.starts_with("Wszystkie pliki poprawione!\nRobot zawodów odrzuciłby 1 "
                                 "dziennik z powodu błędów:\nsp9xyz.cbr, wiersz "))
        << text;
    EXPECT_NE(text.find("no CALLSIGN: line"), std::string::npos) << text;
    EXPECT_NE(text.find("\nWszystkie błędy i ostrzeżenia pokaże polecenie:\n"
                        "razidediz-convert --validate "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("night.LOG"), std::string::npos) << text;
    EXPECT_TRUE(ShowsIcon(box));
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_EQ(ReadFile(folder + L"\\sp9xyz.cbr"),
              "START-OF-LOG: 3.0\r\nQSO: 14200 PH\r\nEND-OF-LOG:\r\n");
    EXPECT_EQ(ReadFile(folder + L"\\night.LOG"), "QSO: 7050\r\nQSO: 7051\r\n");
    EXPECT_EQ(ReadFile(folder + L"\\notes.txt"), "notes\n");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, kMainProgressBar1)));
}

// A path typed into the folder window and handed over by "Select" is the
// folder that "Konwertuj" converts; one that cannot be entered fails with
// the folder's error and hands nothing over.
TEST_F(WindowsTest, ATypedFolderIsEnteredOnSelectAndIsTheOneConverted) {
    const std::wstring start = NewFolder(L"typed");
    CreateDirectoryW((start + L"\\other").c_str(), nullptr);
    WriteFile(start + L"\\start.log", "QSO; 1\n");
    WriteFile(start + L"\\other\\typed.log", "QSO; 2\n");
    HWND main = Start(start);
    ASSERT_NE(main, nullptr);
    HWND form2 = ShowFolderWindow(main);
    ASSERT_NE(form2, nullptr);
    HWND path = GetDlgItem(form2, kFolderEdit1);
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(path).empty(); }));
    const std::wstring startPath = TextOf(path);

    SendMessageW(path, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((startPath + L"\\gone").c_str()));
    Press(GetDlgItem(form2, kSelectButton));
    const Box refused = Program().WaitForBox(kApplicationTitle);
    ASSERT_NE(refused.handle, nullptr);
    ASSERT_TRUE(AnswerOk(refused));
    EXPECT_TRUE(IsWindowVisible(form2));
    EXPECT_TRUE(TextOf(GetDlgItem(main, kMainEdit1)).empty());

    const std::wstring typed = startPath + L"\\other";
    SendMessageW(path, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    Press(GetDlgItem(form2, kSelectButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form2); }));
    EXPECT_EQ(TextOf(GetDlgItem(main, kMainEdit1)), typed);
    EXPECT_EQ(SendMessageW(GetDlgItem(form2, kFileListBox1), LB_GETCOUNT, 0, 0), 1);

    Press(GetDlgItem(main, kMainButton1));
    const Box box = Program().WaitForBox(L"Informacja");
    ASSERT_NE(box.handle, nullptr);
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_EQ(ReadFile(start + L"\\other\\typed.log"), "QSO: 2\r\n\r\n");
    EXPECT_EQ(ReadFile(start + L"\\start.log"), "QSO; 1\n");
}

// A folder that the user may not write: the harness makes it (a Windows
// program under Wine cannot take a folder's write permission away) and
// names it in RAZIDEDIZ_READONLY_FOLDER, holding "locked.cbr" with LF ends.
TEST_F(WindowsTest, AFailedRunShowsTheErrorBoxWithItsMessageAndItsFile) {
    const char* given = std::getenv("RAZIDEDIZ_READONLY_FOLDER");
    if (given == nullptr) {
        GTEST_SKIP() << "RAZIDEDIZ_READONLY_FOLDER names no read-only folder";
    }
    const std::wstring folder(given, given + std::strlen(given));
    const std::wstring probe = folder + L"\\probe.tmp";
    HANDLE written = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (written != INVALID_HANDLE_VALUE) {
        CloseHandle(written);
        GTEST_SKIP() << "the folder can be written (run as root?): no failure to show";
    }
    const std::string before = ReadFile(folder + L"\\locked.cbr");
    HWND main = Start(folder);
    ASSERT_NE(main, nullptr);
    HWND form2 = ShowFolderWindow(main);
    ASSERT_NE(form2, nullptr);
    Press(GetDlgItem(form2, kSelectButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form2); }));
    Press(GetDlgItem(main, kMainButton1));
    const Box box = Program().WaitForBox(kApplicationTitle);
    ASSERT_NE(box.handle, nullptr);
    EXPECT_TRUE(ShowsIcon(box));
    // The refusal's message from the table of file errors, with the error
    // display's full stop, then the file it concerns.
    const std::string text = Utf8Of(box.text);
    const std::string message = platform::IoError::MessageFor(platform::kStatusAccessDenied);
    EXPECT_EQ(text.substr(0, text.find('\n')), message + ".");
    EXPECT_NE(text.find("\nNie udało się poprawić pliku: "), std::string::npos) << text;
    EXPECT_NE(text.find("locked.cbr\nPliki po nim pozostawiono bez zmian."), std::string::npos)
        << text;
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_EQ(ReadFile(folder + L"\\locked.cbr"), before);
    // The bar stays as the failure left it, and the program goes on.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, kMainProgressBar1)));
    Press(GetDlgItem(main, kMainButton3));
    EXPECT_EQ(Program().WaitForExit(), 0);
}

TEST_F(WindowsTest, KoniecAndClosingEndTheProgramWithExitCode0) {
    const struct {
        const char* name;
        bool close;
    } cases[] = {{"Koniec", false}, {"close button", true}};
    for (const auto& ending : cases) {
        SCOPED_TRACE(ending.name);
        HWND main = Start(NewFolder(L"end"));
        ASSERT_NE(main, nullptr);
        // Also while the folder selection window is open.
        ASSERT_NE(ShowFolderWindow(main), nullptr);
        if (ending.close) {
            PostMessageW(main, WM_CLOSE, 0, 0);
        } else {
            Press(GetDlgItem(main, kMainButton3));
        }
        EXPECT_EQ(Program().WaitForExit(), 0);
    }
}

// "Konwertuj" pressed, and Enter a moment later on whatever has the focus
// while the run goes on: the focus is still on "Konwertuj", so the Enter
// starts nothing and ends nothing, and the program goes on after the run's
// box with the focus where it was.
TEST_F(WindowsTest, EnterDuringARunLandsOnKonwertujAndDoesNothing) {
    const std::wstring folder = NewFolder(L"enter");
    constexpr int kLogs = 100; // a run long enough to press a key during it
    for (int i = 0; i < kLogs; ++i) {
        WriteFile(folder + L"\\log" + std::to_wstring(i) + L".cbr", "QSO; 1\nQSO; 2");
    }
    HWND main = Start(folder);
    ASSERT_NE(main, nullptr);
    HWND form2 = ShowFolderWindow(main);
    ASSERT_NE(form2, nullptr);
    Press(GetDlgItem(form2, kSelectButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form2); }));
    HWND konwertuj = GetDlgItem(main, kMainButton1);
    HWND bar = GetDlgItem(main, kMainProgressBar1);

    Click(konwertuj, 10, 10);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }));
    HWND focused = Program().Focus();
    EXPECT_EQ(focused, konwertuj);
    PressKey(focused != nullptr ? focused : konwertuj, VK_RETURN);
    const Box box = Program().WaitForBox(L"Informacja");
    ASSERT_NE(box.handle, nullptr);
    EXPECT_EQ(box.text, L"Wszystkie pliki poprawione!");
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_TRUE(WaitUntil([&] { return Program().Focus() == konwertuj; }));
    EXPECT_EQ(Program().WaitForExit(std::chrono::milliseconds(500)), -1);
    for (HWND window : Program().TopLevelWindows()) {
        EXPECT_FALSE(IsWindowVisible(window) && ClassOf(window) == L"#32770")
            << "a box: " << Utf8Of(TextOf(window));
    }
    for (int i = 0; i < kLogs; ++i) {
        EXPECT_EQ(ReadFile(folder + L"\\log" + std::to_wstring(i) + L".cbr"),
                  "QSO: 1\r\nQSO: 2\r\n");
    }
    // "Koniec" pressed on purpose ends the program.
    Press(GetDlgItem(main, kMainButton3));
    EXPECT_EQ(Program().WaitForExit(), 0);
}

// "Koniec" pressed while a run dispatches events: the run goes on to its
// end and its box, and the program ends when the box is closed.
TEST_F(WindowsTest, KoniecDuringARunEndsAfterTheRunsBox) {
    const std::wstring folder = NewFolder(L"endrun");
    for (int i = 0; i < 40; ++i) {
        WriteFile(folder + L"\\log" + std::to_wstring(i) + L".cbr", "QSO; 1\nQSO; 2");
    }
    HWND main = Start(folder);
    ASSERT_NE(main, nullptr);
    HWND form2 = ShowFolderWindow(main);
    ASSERT_NE(form2, nullptr);
    Press(GetDlgItem(form2, kSelectButton));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form2); }));
    // Both clicks are queued before the program takes either: "Koniec" is
    // taken by the run's first dispatch of events.
    Press(GetDlgItem(main, kMainButton1));
    Press(GetDlgItem(main, kMainButton3));
    const Box box = Program().WaitForBox(L"Informacja");
    ASSERT_NE(box.handle, nullptr);
    EXPECT_EQ(Program().WaitForExit(std::chrono::milliseconds(300)), -1);
    ASSERT_TRUE(AnswerOk(box));
    EXPECT_EQ(Program().WaitForExit(), 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(ReadFile(folder + L"\\log" + std::to_wstring(i) + L".cbr"),
                  "QSO: 1\r\nQSO: 2\r\n");
    }
}

} // namespace
