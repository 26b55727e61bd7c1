#pragma once

// The program's texts and paths are UTF-8; every Win32 call takes UTF-16, so
// Polish texts and names show right whatever the system's code page is.

#include "gui/WideText.h"

#include "gui-win32/Win32.h"

#include <string>

inline std::wstring Utf16(const std::string& text) {
    std::wstring wide;
    if (gui::WideFromUtf8(text, wide) != 0) {
        // Not UTF-8: shown byte by byte rather than not at all.
        wide.assign(text.begin(), text.end());
    }
    return wide;
}

inline std::string Utf8(const std::wstring& text) {
    return gui::Utf8FromWide(text);
}

// The text of a window (a control's text, a window's caption).
inline std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}
