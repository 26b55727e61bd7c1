#pragma once

#include "gui-win32/Win32.h"

#include <string>

// The windows' designed places and sizes are pixels at 96 dots per inch. The
// program is DPI aware (its manifest says so), so at another system DPI every
// place, size and font height is scaled by the same factor: the layout grows
// as a whole and nothing is cut.

struct DesignRect {
    int left;
    int top;
    int width;
    int height;
};

// A designed length in pixels at the system's DPI.
int Scaled(int designPixels);

// A control's place at the system's DPI. Its edges are scaled, not its
// sizes, so that controls that meet or end at the window's edge still do
// (rounding a place and a size apart can put the last row of pixels outside).
RECT ScaledPlace(const DesignRect& place);

// A font of the given face and character height (designed pixels), as the
// windows' designs name them; the system substitutes a face it lacks.
struct FontStyle {
    const wchar_t* face;
    int height;
    bool bold = false;
    bool italic = false;
    BYTE charSet = DEFAULT_CHARSET;
};
HFONT CreateDesignFont(const FontStyle& style);

// A child control at its designed place (scaled), with its font.
HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                   DWORD exStyle, int id, const DesignRect& place, HFONT font);

// The size of a top-level window whose client area is the designed size.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

// Moves `window` so that its frame is in the middle of the desktop's work area
// of the monitor it is on.
void CentreOnScreen(HWND window);

// A label sized to its text from its designed corner: exactly (`exact`), or
// never below the designed size, so that a substituted face does not cut it.
void FitLabelToText(HWND label, const DesignRect& place, bool exact = false);
