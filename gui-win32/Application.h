#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

// Sent to a window of the program when Enter is pressed on one of its
// controls that is not a push button (wParam: the control); a non-zero
// answer means the window has handled it.
constexpr UINT kEnterKeyMessage = WM_APP + 1;

// The three boxes that the program shows.
enum class BoxKind {
    ErrorBox,       // system message box, error icon, OK: the error display
    InformationBox, // system message box, information icon, OK
    ErrorDialog,    // the standard message dialog in its error kind, OK
};

// The application object: a hidden-in-plain-sight window whose caption, the
// application title, is the task bar's text and owns the program's windows
// (as the design's window library does it), the event loop, the event pump
// of a conversion run, the termination request and the error display.
class TApplication {
public:
    static TApplication& Instance();

    void Initialize(HINSTANCE instance);
    HINSTANCE InstanceHandle() const { return m_instance; }
    // The owner of every window of the program, with the task bar button.
    HWND Handle() const { return m_handle; }

    // The task bar's text and the caption of every error box.
    void SetTitle(const std::wstring& title);
    const std::wstring& Title() const { return m_title; }

    // A window of the program. The first one added is the main window: it is
    // shown when the loop starts and minimising it minimises the program.
    void AddForm(HWND form);
    HWND MainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }

    // The event loop: shows the main window, dispatches messages until the
    // quit message has been taken and the dispatch that took it has
    // returned, then destroys the windows. Returns the exit code, 0.
    int Run();

    // The termination request: posts the quit message, returns at once.
    static void Terminate();
    bool Terminated() const { return m_terminated; }

    // The event pump: dispatches every pending message, returns when none is
    // left. A quit message taken here marks the application terminated; the
    // handler that pumps goes on to its end.
    static void ProcessMessages();

    // Runs `handler`; a failure leaving it is shown by the error display and
    // goes no further. Every handler that input reaches runs through this.
    template <class Handler> static void Guard(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            ShowCurrentException();
        }
    }
    static void ShowCurrentException() noexcept;

    // Shows a box modal to the whole program: the program's other windows
    // are disabled while it is up, the window that was active is activated
    // again afterwards.
    static void ShowBox(BoxKind kind, const std::wstring& caption, const std::wstring& text);

    // Minimises or restores the program as a whole (the main window's
    // minimise button, the task bar button).
    void Minimize();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void Dispatch(MSG& message);
    static bool PressFocusedButton(const MSG& message);

    HINSTANCE m_instance = nullptr;
    HWND m_handle = nullptr;
    std::wstring m_title;
    std::vector<HWND> m_forms;
    HWND m_lastActive = nullptr;
    bool m_terminated = false;
};
