#pragma once

#include "gui-win32/Win32.h"

#include <string>

// The windows' designed places and sizes are pixels at 96 dots per inch. The
// program is aware of each monitor's DPI (its manifest says so): a window is
// laid out at the system's DPI when it is made, and again at its monitor's
// whenever it moves to a monitor of another scale, every place, size and font
// height scaled by the same factor, so the layout grows as a whole, sharp and
// with nothing cut.

struct DesignRect {
    int left;
    int top;
    int width;
    int height;
};

// A designed length in pixels at the system's DPI.
int Scaled(int designPixels);

// A designed length in pixels at the DPI that `window`'s form is laid out at.
int ScaledFor(HWND window, int designPixels);

// A control's place at `dpi`. Its edges are scaled, not its sizes, so that
// controls that meet or end at the window's edge still do (rounding a place
// and a size apart can put the last row of pixels outside).
RECT ScaledPlace(const DesignRect& place, int dpi);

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

// A child control at its designed place (scaled), with its font; both are
// kept with the control for a later layout at another DPI.
HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                   DWORD exStyle, int id, const DesignRect& place, HFONT font);

// The row height of a list with rows of one height, designed, and kept.
void SetDesignItemHeight(HWND list, int designHeight);

// A closed drop-down list exactly as high as its designed place. Systems
// differ in what they add around the field's height (Wine adds room for the
// focus rectangle), so the height is measured and corrected.
void FitClosedHeight(HWND combo, const DesignRect& place);

// The size of a top-level window whose client area is the designed size.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

// Lays the form `form` (a top-level window with a designed client area) out
// at `dpi`: its client area, and every control made by CreateControl at its
// place, with its font, row height and fitted size, scaled to that DPI. Its
// frame's top left corner goes to `suggested`'s (the system's rectangle for a
// move to another monitor) or stays.
void LayOutAtDpi(HWND form, int dpi, SIZE designClient, const RECT* suggested);

// The DPI of the monitor that `window` is on, as the system tells it to a
// program aware of each monitor's; 0 where the system cannot tell.
int MonitorDpiOf(HWND window);

// Moves `window` so that its frame is in the middle of the desktop's work area
// of the monitor it is on.
void CentreOnScreen(HWND window);

// A label sized to its text from its designed corner: exactly (`exact`), or
// never below the designed size, so that a substituted face does not cut it.
// Kept too, so that it fits again at another DPI.
void FitLabelToText(HWND label, const DesignRect& place, bool exact = false);
