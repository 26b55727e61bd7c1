#pragma once

// Drives the real razidediz.exe from another process with window messages,
// as a user's clicks and keys reach it: finds its windows, reads their
// places and texts, presses buttons, answers its boxes.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Waits until `condition` holds, checking every few milliseconds; false when
// it still does not after `timeout`.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A control's or window's rectangle in the client coordinates of `form`.
RECT PlaceIn(HWND form, HWND control);
SIZE ClientSize(HWND window);
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);

// A message box or dialog of the program: its caption, text, and whether it
// shows the given system icon.
struct Box {
    HWND handle = nullptr;
    std::wstring text;
};

class ProgramUnderTest {
public:
    // Starts razidediz.exe (beside this test program) in `folder`.
    explicit ProgramUnderTest(const std::wstring& folder);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    bool Started() const { return m_process.hProcess != nullptr; }
    // A visible top-level window of the program of that class and caption,
    // waited for; nullptr when none appears.
    HWND WaitForWindow(const std::wstring& windowClass, const std::wstring& caption);
    // Every top-level window of the program, visible or not.
    std::vector<HWND> TopLevelWindows() const;
    // A box (system dialog class) with that caption, waited for.
    Box WaitForBox(const std::wstring& caption);
    // The window that has the keyboard focus in the program.
    HWND Focus() const;

    // The exit code once the program has ended, or -1 when it is still
    // running after the wait.
    long WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    PROCESS_INFORMATION m_process{};
};

// Presses a button as a click does; returns at once (a box may follow).
void Press(HWND button);
// The left mouse button at client coordinates of `control`.
void Click(HWND control, int x, int y);
void DoubleClick(HWND control, int x, int y);
// A key pressed and released on the focused control, through the program's
// own message loop.
void PressKey(HWND focused, WORD key);
// Presses the box's OK button and waits until the box has gone.
bool AnswerOk(const Box& box);
// Whether the box shows an icon. Which one cannot be told from outside: an
// icon handle belongs to the process that loaded it.
bool ShowsIcon(const Box& box);

// The folder that razidediz.exe and this program are in.
std::wstring ProgramFolder();
