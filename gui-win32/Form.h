#pragma once

#include "gui-win32/Win32.h"

#include <string>

// A top-level window of the program: owned by the application window, fixed
// size with a designed client area, a background in one of the system's
// colours. It keeps the keyboard focus on the control that had it when the
// window is activated again, as a dialog does.
class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Handle() const { return m_handle; }

protected:
    struct Design {
        const wchar_t* windowClass;
        std::wstring caption;
        DWORD style;
        int clientWidth;
        int clientHeight;
        int backgroundColour; // a COLOR_... index
    };
    // Creates the window, hidden, at the screen's top left corner.
    void CreateHandle(const Design& design);

    // Lays the window and its controls out at its monitor's DPI where that is
    // not the system's (a monitor of another scale): once its controls exist.
    void FitToMonitorDpi();

    // The window's own messages; the default handling for the rest.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Labels on the window's background: its colour behind their text.
    HBRUSH BackgroundBrush() const;
    int BackgroundColour() const { return m_backgroundColour; }

    HWND m_handle = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int m_backgroundColour = COLOR_BTNFACE;
    SIZE m_designClient{};
    HWND m_focus = nullptr;
};
