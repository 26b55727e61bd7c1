/*
 * Creates a program window from its design and routes its messages to the object. The object's
 * pointer travels through the creation parameter into the window's user data, where WindowProc
 * finds it for each later message and calls HandleMessage under gui::Guard. HandleMessage keeps
 * the focus across activation, lays the window out anew for another DPI and colours static
 * controls.
 */
#include "gui-win32/Form.h"

#include "gui-win32/Application.h"
#include "gui-win32/Layout.h"
#include "gui-win32/WindowClass.h"
#include "gui/ErrorDisplay.h"

Form::~Form() {
    // TApplication::Run may already have destroyed the window. Clearing the user data first sends
    // the messages of DestroyWindow to default handling instead of an object being torn down.
    if (m_handle != nullptr && IsWindow(m_handle)) {
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        DestroyWindow(m_handle);
    }
}

void Form::CreateHandle(const Design& design) {
    TApplication& application = TApplication::Instance();
    HINSTANCE instance = application.InstanceHandle();
    // Both are set before CreateWindowExW, which sends messages to this object before it returns.
    m_backgroundColour = design.backgroundColour;
    m_designClient = {design.clientWidth, design.clientHeight};

    WNDCLASSEXW windowClass =
        ProgramWindowClass(instance, &Form::WindowProc, design.windowClass);
    windowClass.hbrBackground = GetSysColorBrush(design.backgroundColour);
    RegisterClassExW(&windowClass);

    // The controls move the focus between them as in a dialog.
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const SIZE size =
        WindowSizeForClient(design.clientWidth, design.clientHeight, design.style, exStyle);
    // The result is not needed here: WindowProc stores the handle on WM_NCCREATE.
    CreateWindowExW(exStyle, design.windowClass, design.caption.c_str(), design.style, 0, 0,
                    size.cx, size.cy, application.Handle(), nullptr, instance, this);
}

void Form::FitToMonitorDpi() {
    const int dpi = MonitorDpiOf(m_handle);
    // Scaled(96) stands for the DPI already laid out for: at 150 percent, 96 becomes 144. A
    // monitor of that DPI, or one whose DPI is not known, needs no new layout.
    if (dpi > 0 && dpi != Scaled(96)) {
        LayOutAtDpi(m_handle, dpi, m_designClient, nullptr);
    }
}

HBRUSH Form::BackgroundBrush() const {
    // A system colour brush belongs to the system and must not be deleted.
    return GetSysColorBrush(m_backgroundColour);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembered only if it is one of this window's controls.
            if (focus != nullptr && IsChild(m_handle, focus)) {
                m_focus = focus;
            }
        } else if (!IsIconic(m_handle)) {
            // Back to the control that had the focus, or at first to the
            // first control in tab order.
            HWND focus = m_focus != nullptr && IsWindow(m_focus) && IsWindowEnabled(m_focus)
                             ? m_focus
                             : GetNextDlgTabItem(m_handle, nullptr, FALSE);
            if (focus != nullptr) {
                SetFocus(focus);
                // Default handling would set the focus to the window itself and take it from the
                // control.
                return 0;
            }
        }
        break;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale: the layout anew at its DPI,
        // where the system suggests.
        LayOutAtDpi(m_handle, LOWORD(wParam), m_designClient,
                    reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(m_backgroundColour));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(BackgroundBrush());
    }
    default:
        break;
    }
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->m_handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null before WM_NCCREATE has stored the pointer and after the destructor has cleared it.
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No failure may cross the system's dispatch: the error display shows it.
    LRESULT result = 0;
    // Stays false when HandleMessage throws; the message then gets default handling. The result
    // cannot tell this, as 0 is also a valid answer.
    bool handled = false;
    gui::Guard(TApplication::Instance(), [&] {
        result = form->HandleMessage(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}
