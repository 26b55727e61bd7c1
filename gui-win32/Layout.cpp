#include "gui-win32/Layout.h"

#include <algorithm>

namespace {
constexpr int kDesignDpi = 96;

int SystemDpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
        if (screen != nullptr) {
            ReleaseDC(nullptr, screen);
        }
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}
} // namespace

int Scaled(int designPixels) {
    return MulDiv(designPixels, SystemDpi(), kDesignDpi);
}

RECT ScaledPlace(const DesignRect& place) {
    return {Scaled(place.left), Scaled(place.top), Scaled(place.left + place.width),
            Scaled(place.top + place.height)};
}

HFONT CreateDesignFont(const FontStyle& style) {
    return CreateFontW(-Scaled(style.height), 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL,
                       style.italic ? TRUE : FALSE, FALSE, FALSE, style.charSet, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, style.face);
}

HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                   DWORD exStyle, int id, const DesignRect& place, HFONT font) {
    const RECT scaled = ScaledPlace(place);
    HWND control = CreateWindowExW(
        exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, scaled.left, scaled.top,
        scaled.right - scaled.left, scaled.bottom - scaled.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (control != nullptr && font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    RECT frame{0, 0, Scaled(clientWidth), Scaled(clientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void CentreOnScreen(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(window, nullptr, left, std::max(static_cast<int>(area.top), top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitLabelToText(HWND label, const DesignRect& place, bool exact) {
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HDC dc = GetDC(label);
    if (dc == nullptr) {
        return;
    }
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), length, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    const RECT scaled = ScaledPlace(place);
    const int floorWidth = exact ? 0 : static_cast<int>(scaled.right - scaled.left);
    const int floorHeight = exact ? 0 : static_cast<int>(scaled.bottom - scaled.top);
    const int width = std::max(floorWidth, static_cast<int>(needed.right));
    const int height = std::max(floorHeight, static_cast<int>(needed.bottom));
    SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
