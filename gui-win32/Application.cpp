#include "gui-win32/Application.h"

#include "gui-win32/Utf16.h"
#include "gui-win32/WindowClass.h"

#include <algorithm>

namespace {
constexpr const wchar_t* kWindowClass = L"RazidedizApplication";
// Brings the main window back to the front after the program was restored
// from the task bar.
constexpr UINT kActivateFormMessage = WM_APP + 100;

bool IsPushButton(HWND window) {
    wchar_t name[16] = {};
    if (GetClassNameW(window, name, 16) == 0 || lstrcmpiW(name, L"Button") != 0) {
        return false;
    }
    const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool ModifierDown() {
    return (GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) < 0;
}
} // namespace

TApplication& TApplication::Instance() {
    static TApplication application;
    return application;
}

void TApplication::Initialize(HINSTANCE instance) {
    m_instance = instance;
    WNDCLASSEXW windowClass =
        ProgramWindowClass(instance, &TApplication::WindowProc, kWindowClass);
    RegisterClassExW(&windowClass);
    // A window of no size, in the middle of the screen: only its task bar
    // button shows. Owning the program's windows keeps theirs off the task
    // bar, so that the button reads the application title.
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
    m_handle =
        CreateWindowExW(0, kWindowClass, Utf16(m_title).c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, left,
                        top, 0, 0, nullptr, nullptr, instance, nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    m_title = title;
    if (m_handle != nullptr) {
        SetWindowTextW(m_handle, Utf16(m_title).c_str());
    }
}

void TApplication::AddForm(HWND form) {
    m_forms.push_back(form);
}

int TApplication::Run() {
    if (HWND main = MainForm(); main != nullptr) {
        ShowWindow(m_handle, SW_SHOWNOACTIVATE);
        if (!IsWindowVisible(main)) {
            ShowWindow(main, SW_SHOW);
        }
        SetForegroundWindow(main);
    }
    if (m_termination.BeginLoop()) {
        MSG message{};
        while (!m_stop) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                m_termination.QuitTaken();
                break;
            }
            if (got == -1) {
                break;
            }
            Dispatch(message);
        }
        m_termination.EndLoop();
    }
    // Latest first, as they were created.
    for (auto form = m_forms.rbegin(); form != m_forms.rend(); ++form) {
        DestroyWindow(*form);
    }
    m_forms.clear();
    DestroyWindow(m_handle);
    m_handle = nullptr;
    return 0;
}

void TApplication::RequestTermination() {
    PostQuitMessage(0);
}

// No console and no signals reach a Windows program of the GUI subsystem;
// should the run report a request to stop all the same, every loop ends.
void TApplication::EndForInterruption() {
    if (m_termination.Interrupt()) {
        m_stop = true;
        PostQuitMessage(0);
    }
}

void TApplication::PumpEvents() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            m_termination.QuitTaken();
            continue;
        }
        Dispatch(message);
    }
}

// Enter on a focused push button presses it, as Space does; with Shift, Ctrl
// or Alt it is another key. A held key presses once.
bool TApplication::PressFocusedButton(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) {
        return false;
    }
    if ((message.lParam & (1L << 30)) != 0) {
        return IsPushButton(message.hwnd);
    }
    if (ModifierDown()) {
        return false;
    }
    if (IsPushButton(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    HWND form = GetAncestor(message.hwnd, GA_ROOT);
    return form != nullptr && form != message.hwnd &&
           SendMessageW(form, kEnterKeyMessage, reinterpret_cast<WPARAM>(message.hwnd), 0) != 0;
}

void TApplication::Dispatch(MSG& message) {
    m_termination.DispatchStarted();
    if (!PressFocusedButton(message)) {
        // Tab, Shift+Tab and the arrow keys move the focus between the
        // controls, in their tab order, as in a dialog.
        HWND form = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        const bool ours =
            form != nullptr && std::find(m_forms.begin(), m_forms.end(), form) != m_forms.end();
        if (!ours || !IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (m_termination.DispatchReturned()) {
        m_stop = true;
    }
}

void TApplication::ShowMessageBox(const gui::MessageBox& box) {
    HWND active = GetActiveWindow();
    std::vector<HWND> disabled;
    for (HWND form : m_forms) {
        if (IsWindowVisible(form) && IsWindowEnabled(form)) {
            EnableWindow(form, FALSE);
            disabled.push_back(form);
        }
    }
    const UINT icon =
        box.kind == gui::MessageBox::Kind::InformationBox ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(m_handle, Utf16(box.text).c_str(), Utf16(box.caption).c_str(), MB_OK | icon);
    for (HWND form : disabled) {
        EnableWindow(form, TRUE);
    }
    if (active != nullptr && IsWindow(active)) {
        SetActiveWindow(active);
    }
}

void TApplication::Minimize() {
    m_lastActive = GetActiveWindow();
    ShowWindow(m_handle, SW_MINIMIZE);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication& application = Instance();
    switch (message) {
    case WM_CLOSE:
        // Closing the program from its task bar button ends it as closing the
        // main window does.
        application.RequestTermination();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            PostMessageW(window, kActivateFormMessage, 0, 0);
            return result;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
            PostMessageW(window, kActivateFormMessage, 0, 0);
        }
        break;
    case kActivateFormMessage: {
        HWND target =
            application.m_lastActive != nullptr && IsWindowVisible(application.m_lastActive)
                ? application.m_lastActive
                : application.MainForm();
        application.m_lastActive = nullptr;
        if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) {
            SetActiveWindow(target);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
