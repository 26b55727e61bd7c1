#pragma once

#include "gui/Shell.h"
#include "gui/Termination.h"

#include "gui-win32/Win32.h"

#include <string>
#include <vector>

// Sent to a window of the program when Enter is pressed on one of its
// controls that is not a push button (wParam: the control); a non-zero
// answer means the window has handled it.
constexpr UINT kEnterKeyMessage = WM_APP + 1;

// The application object: a window of no size whose caption, the
// application title, is the task bar's text and which owns the program's
// windows, as classic Windows class libraries do it; the event loop, the
// event pump of a run, the termination request and the system message boxes.
// When the loop stops is the window logic's rule (gui::Termination).
class TApplication : public gui::Shell {
public:
    static TApplication& Instance();

    void Initialize(HINSTANCE instance);
    HINSTANCE InstanceHandle() const { return m_instance; }
    // The owner of every window of the program, with the task bar button.
    HWND Handle() const { return m_handle; }

    // The task bar's text and the caption of every error box (UTF-8).
    void SetTitle(const std::string& title);

    // A window of the program. The first one added is the main window: it is
    // shown when the loop starts and minimising it minimises the program.
    void AddForm(HWND form);
    HWND MainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }

    // The event loop: shows the main window, dispatches messages until the
    // window logic says it stops, then destroys the windows. Returns the exit
    // code, 0.
    int Run();

    // Minimises the program as a whole (the main window's minimise button).
    void Minimize();

    // gui::Shell
    std::string Title() const override { return m_title; }
    // Modal to the whole program: its other windows are disabled while the
    // box is up, the window that was active is activated again afterwards.
    void ShowMessageBox(const gui::MessageBox& box) override;
    void PumpEvents() override;
    void RequestTermination() override;
    void EndForInterruption() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Dispatch(MSG& message);
    bool PressFocusedButton(const MSG& message);

    HINSTANCE m_instance = nullptr;
    HWND m_handle = nullptr;
    std::string m_title;
    std::vector<HWND> m_forms;
    HWND m_lastActive = nullptr;
    gui::Termination m_termination;
    bool m_stop = false;
};
