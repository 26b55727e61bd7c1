/*
 * Starts a program as a separate process, finds its windows by process id, and reads or operates
 * them through window messages. Clicks and keys are posted, so those calls return before the
 * program has handled them, and a caller has to wait for the effect, usually with WaitUntil. The
 * searches for windows and boxes poll in the same way and give a null handle when the time runs
 * out. The process handles live as long as the ProgramUnderTest object, which ends a program still
 * running.
 */
#include "ProgramWindows.h"

#include <thread>

namespace {
constexpr const wchar_t* kProgramName = L"razidediz.exe";
constexpr const wchar_t* kDialogClass = L"#32770";
// The static control that holds a message box's text.
constexpr int kBoxTextId = 0xFFFF;

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) {
        search->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM parameter) {
    auto* result = reinterpret_cast<HWND*>(parameter);
    // The static control's type is a number in the low style bits, not a set of flags. SS_ICON is
    // 3, so without the mask and the comparison, centred (1) and right-aligned (2) text would
    // match too.
    if (ClassOf(child) == L"Static" &&
        (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *result = child;
        return FALSE;
    }
    return TRUE;
}
} // namespace

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

RECT PlaceIn(HWND form, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // A null source window stands for screen coordinates. The rectangle is converted as two
    // points, left-top and right-bottom.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// Gives at most 1023 characters, and an empty string when the window does not answer within five
// seconds.
std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT reaches the control itself, also in another process.
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    path.resize(length);
    return path.substr(0, path.find_last_of(L"\\/"));
}

ProgramUnderTest::ProgramUnderTest(const std::wstring& folder) {
    // The quotes keep a path with spaces in one piece. The string is a modifiable local because
    // CreateProcessW may write into its command line.
    std::wstring command = L"\"" + ProgramFolder() + L"\\" + kProgramName + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &m_process)) {
        // Zeroed handles make Started() false and let the destructor return early.
        m_process = {};
    }
}

ProgramUnderTest::~ProgramUnderTest() {
    if (m_process.hProcess == nullptr) {
        return;
    }
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

std::vector<HWND> ProgramUnderTest::TopLevelWindows() const {
    Search search{m_process.dwProcessId, {}};
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ProgramUnderTest::WaitForWindow(const std::wstring& windowClass, const std::wstring& caption) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window : TopLevelWindows()) {
            // The text is asked for last, so a message goes only to visible windows of the right
            // class.
            if (IsWindowVisible(window) && ClassOf(window) == windowClass &&
                TextOf(window) == caption) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

Box ProgramUnderTest::WaitForBox(const std::wstring& caption) {
    Box box;
    box.handle = WaitForWindow(kDialogClass, caption);
    if (box.handle != nullptr) {
        box.text = TextOf(GetDlgItem(box.handle, kBoxTextId));
    }
    return box;
}

// Focus belongs to a thread, so the program's first thread is asked; GetFocus would answer for the
// calling thread.
HWND ProgramUnderTest::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(m_process.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

long ProgramUnderTest::WaitForExit(std::chrono::milliseconds timeout) {
    if (WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(timeout.count())) !=
        WAIT_OBJECT_0) {
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<long>(code);
}

// Sending BM_CLICK instead would block until a message box opened by the click had closed, and
// nobody could answer it.
void Press(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

void Click(HWND control, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// The second press is posted as WM_LBUTTONDBLCLK itself, so the result does not depend on the
// system's double-click time.
void DoubleClick(HWND control, int x, int y) {
    Click(control, x, y);
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND focused, WORD key) {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(focused, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
    // Bits 0 to 15 hold the repeat count 1 and the scan code starts at bit 16. Bits 30 and 31 mark
    // the key as down before and now released.
    PostMessageW(focused, WM_KEYUP, key,
                 1 | (static_cast<LPARAM>(scan) << 16) | (1L << 30) | (1L << 31));
}

bool AnswerOk(const Box& box) {
    HWND ok = GetDlgItem(box.handle, IDOK);
    if (ok == nullptr) {
        return false;
    }
    Press(ok);
    return WaitUntil([&] { return !IsWindow(box.handle) || !IsWindowVisible(box.handle); });
}

bool ShowsIcon(const Box& box) {
    HWND picture = nullptr;
    EnumChildWindows(box.handle, &FindIcon, reinterpret_cast<LPARAM>(&picture));
    return picture != nullptr && SendMessageW(picture, STM_GETICON, 0, 0) != 0;
}
