/*
 * Turns lengths designed at 96 DPI into pixels, and makes, fits and re-lays controls from them.
 * CreateControl stores the unscaled place on the control as window properties, the fitting
 * functions add their own, and LayOutAtDpi later reads these back, so a new layout starts from the
 * design and not from already rounded pixels. The form's own property holds its current DPI, which
 * FormDpi looks up for a form or a control in it. Fonts go through one list that ties each handle
 * to its style and DPI. A control must come from CreateControl before it is fitted.
 */
#include "gui-win32/Layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr int kDesignDpi = 96;

// What a control keeps of its design, for a later layout at another DPI
// (window properties, each a number).
constexpr const wchar_t* kCornerProperty = L"Razidediz.DesignCorner"; // left | top << 16
constexpr const wchar_t* kSizeProperty = L"Razidediz.DesignSize";     // width | height << 16
constexpr const wchar_t* kFitProperty = L"Razidediz.Fit";             // FitLabelToText's
constexpr const wchar_t* kRowHeightProperty = L"Razidediz.RowHeight";
constexpr const wchar_t* kClosedHeightProperty = L"Razidediz.ClosedHeight";
// On a form: the DPI that it is laid out at, when not the system's.
constexpr const wchar_t* kDpiProperty = L"Razidediz.Dpi";
// Both values are nonzero because Kept gives 0 for a missing property, which LayOutAtDpi takes as
// a label that is not fitted.
constexpr std::uintptr_t kFitAtLeast = 1;
constexpr std::uintptr_t kFitExact = 2;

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

// MulDiv rounds to the nearest pixel, halves upwards: 25 at 120 DPI is 31.25 and gives 31, while
// 11 at 144 DPI is 16.5 and gives 17.
int ScaledAt(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, kDesignDpi);
}

void Keep(HWND window, const wchar_t* name, std::uintptr_t value) {
    SetPropW(window, name, reinterpret_cast<HANDLE>(value));
}

std::uintptr_t Kept(HWND window, const wchar_t* name) {
    return reinterpret_cast<std::uintptr_t>(GetPropW(window, name));
}

// Two numbers in one property value, 16 bits each: the corner 16, 28 becomes 16 + 28 * 65536 =
// 1835024. KeptPlace reads the halves back as unsigned, so each must lie between 0 and 65535.
std::uintptr_t Pair(int low, int high) {
    return static_cast<std::uintptr_t>(low & 0xFFFF) |
           (static_cast<std::uintptr_t>(high & 0xFFFF) << 16);
}

// GA_ROOT climbs from a control to its top-level window, and gives a form itself. Until
// LayOutAtDpi has stored a DPI there, the system's applies.
int FormDpi(HWND window) {
    HWND form = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    const auto dpi = form != nullptr ? static_cast<int>(Kept(form, kDpiProperty)) : 0;
    return dpi > 0 ? dpi : SystemDpi();
}

bool KeptPlace(HWND control, DesignRect& place) {
    const std::uintptr_t corner = Kept(control, kCornerProperty);
    const std::uintptr_t size = Kept(control, kSizeProperty);
    // The size decides, not the corner, since a control designed at 0, 0 has a corner value of 0
    // too.
    if (size == 0) {
        return false;
    }
    place = {static_cast<int>(corner & 0xFFFF), static_cast<int>(corner >> 16),
             static_cast<int>(size & 0xFFFF), static_cast<int>(size >> 16)};
    return true;
}

// Every font made from a design, and the same styles at other DPIs; a form
// uses a few, so they live as long as the program.
struct MadeFont {
    FontStyle style;
    int dpi;
    HFONT font;
};
std::vector<MadeFont>& MadeFonts() {
    static std::vector<MadeFont> fonts;
    return fonts;
}

bool SameStyle(const FontStyle& a, const FontStyle& b) {
    // Faces are compared by address, not by letters: an equal name elsewhere in memory counts as
    // another style and leads to one more font. The list keeps just the pointer, so a face's name
    // must live as long as the list.
    return a.face == b.face && a.height == b.height && a.bold == b.bold && a.italic == b.italic &&
           a.charSet == b.charSet;
}

HFONT MakeFont(const FontStyle& style, int dpi) {
    // The minus sign asks for a character height without the internal leading; a positive one
    // would mean the whole cell and give smaller letters.
    HFONT font =
        CreateFontW(-ScaledAt(style.height, dpi), 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL,
                    style.italic ? TRUE : FALSE, FALSE, FALSE, style.charSet, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, style.face);
    if (font != nullptr) {
        MadeFonts().push_back({style, dpi, font});
    }
    return font;
}

// `font`, a font made from a design, at `dpi`; other fonts stay as they are.
HFONT FontAtDpi(HFONT font, int dpi) {
    const auto& fonts = MadeFonts();
    const auto made = std::find_if(fonts.begin(), fonts.end(),
                                   [font](const MadeFont& each) { return each.font == font; });
    if (made == fonts.end() || made->dpi == dpi) {
        return font;
    }
    // A copy and not a reference into the list, which MakeFont may reallocate as it adds the new
    // font.
    const FontStyle style = made->style;
    const auto same = std::find_if(fonts.begin(), fonts.end(), [&](const MadeFont& each) {
        return each.dpi == dpi && SameStyle(each.style, style);
    });
    if (same != fonts.end()) {
        return same->font;
    }
    HFONT scaled = MakeFont(style, dpi);
    return scaled != nullptr ? scaled : font;
}

SIZE FrameSizeAt(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
    RECT frame{0, 0, ScaledAt(clientWidth, dpi), ScaledAt(clientHeight, dpi)};
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Windows 10 (1607) and later size the frame for the monitor's DPI.
    static const auto adjust = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust != nullptr) {
        adjust(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Measures the text in the label's own font, so both must be set before. For a place {16, 12, 66,
// 13} at 120 DPI the least size is 103 - 20 = 83 wide and 31 - 15 = 16 high: text 90 wide gives
// 90, text 70 wide gives 83. With `exact` the text alone decides.
void FitLabelAt(HWND label, const DesignRect& place, bool exact, int dpi) {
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
    const RECT scaled = ScaledPlace(place, dpi);
    const int floorWidth = exact ? 0 : static_cast<int>(scaled.right - scaled.left);
    const int floorHeight = exact ? 0 : static_cast<int>(scaled.bottom - scaled.top);
    const int width = std::max(floorWidth, static_cast<int>(needed.right));
    const int height = std::max(floorHeight, static_cast<int>(needed.bottom));
    SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int ClosedHeight(HWND combo) {
    RECT closed{};
    GetWindowRect(combo, &closed);
    return closed.bottom - closed.top;
}

void FitClosedHeightAt(HWND combo, int top, int designHeight, int dpi) {
    const int wanted = ScaledAt(top + designHeight, dpi) - ScaledAt(top, dpi);
    auto field =
        static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // Item -1 is the closed field itself. Each pass adds what is still lacking: at 27 pixels for a
    // wanted 24, a field of 21 becomes 18. Three passes bound the loop where a system does not
    // reach the height.
    for (int attempt = 0; attempt < 3 && ClosedHeight(combo) != wanted; ++attempt) {
        field += wanted - ClosedHeight(combo);
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}
} // namespace

int Scaled(int designPixels) {
    return ScaledAt(designPixels, SystemDpi());
}

int ScaledFor(HWND window, int designPixels) {
    return ScaledAt(designPixels, FormDpi(window));
}

// A bar at top 91, 11 high, in a client area 102 high runs from 137 to 153 at 144 DPI, and 153 is
// the scaled client height; a separately scaled height of 17 would end at 154.
RECT ScaledPlace(const DesignRect& place, int dpi) {
    return {ScaledAt(place.left, dpi), ScaledAt(place.top, dpi),
            ScaledAt(place.left + place.width, dpi), ScaledAt(place.top + place.height, dpi)};
}

HFONT CreateDesignFont(const FontStyle& style) {
    return MakeFont(style, SystemDpi());
}

HWND CreateControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                   DWORD exStyle, int id, const DesignRect& place, HFONT font) {
    const int dpi = FormDpi(parent);
    const RECT scaled = ScaledPlace(place, dpi);
    HWND control = CreateWindowExW(
        exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, scaled.left, scaled.top,
        scaled.right - scaled.left, scaled.bottom - scaled.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (control == nullptr) {
        return nullptr;
    }
    Keep(control, kCornerProperty, Pair(place.left, place.top));
    Keep(control, kSizeProperty, Pair(place.width, place.height));
    // The font may have been made at the system's DPI; FontAtDpi swaps it for one at the form's. A
    // null font leaves the control with its default.
    if (font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontAtDpi(font, dpi)), FALSE);
    }
    return control;
}

void SetDesignItemHeight(HWND list, int designHeight) {
    Keep(list, kRowHeightProperty, static_cast<std::uintptr_t>(designHeight));
    // Row 0 stands for every row in a list of fixed row height.
    SendMessageW(list, LB_SETITEMHEIGHT, 0, ScaledFor(list, designHeight));
}

void FitClosedHeight(HWND combo, const DesignRect& place) {
    // Kept apart from the control's size, whose height may include the open list.
    Keep(combo, kClosedHeightProperty, static_cast<std::uintptr_t>(place.height));
    FitClosedHeightAt(combo, place.top, place.height, FormDpi(combo));
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    return FrameSizeAt(clientWidth, clientHeight, style, exStyle, SystemDpi());
}

void LayOutAtDpi(HWND form, int dpi, SIZE designClient, const RECT* suggested) {
    // MonitorDpiOf's 0, for a DPI that is not known, leaves the layout as it is.
    if (dpi <= 0) {
        return;
    }
    // Later calls of ScaledFor, CreateControl and the fitting functions take this DPI through
    // FormDpi.
    Keep(form, kDpiProperty, static_cast<std::uintptr_t>(dpi));
    for (HWND control = GetWindow(form, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        DesignRect place{};
        if (!KeptPlace(control, place)) {
            continue;
        }
        // The font goes first: it can change a combo box's field height, and FitLabelAt measures
        // with it. The heights and the label fit below then correct the plain scaled place.
        auto* font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        if (font != nullptr) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontAtDpi(font, dpi)),
                         FALSE);
        }
        const RECT scaled = ScaledPlace(place, dpi);
        SetWindowPos(control, nullptr, scaled.left, scaled.top, scaled.right - scaled.left,
                     scaled.bottom - scaled.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (const std::uintptr_t rows = Kept(control, kRowHeightProperty)) {
            SendMessageW(control, LB_SETITEMHEIGHT, 0, ScaledAt(static_cast<int>(rows), dpi));
        }
        if (const std::uintptr_t closed = Kept(control, kClosedHeightProperty)) {
            FitClosedHeightAt(control, place.top, static_cast<int>(closed), dpi);
        }
        if (const std::uintptr_t fit = Kept(control, kFitProperty)) {
            FitLabelAt(control, place, fit == kFitExact, dpi);
        }
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE));
    const SIZE frame = FrameSizeAt(designClient.cx, designClient.cy, style, exStyle, dpi);
    RECT now{};
    GetWindowRect(form, &now);
    const POINT corner =
        suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
    SetWindowPos(form, nullptr, corner.x, corner.y, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame drawn is not the one computed for that DPI (Wine keeps
    // its frame at the system's), the client area is made right by the
    // difference.
    RECT client{};
    GetClientRect(form, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its size. A width of 459 at 144
    // DPI should be 689; if 685 came out, the frame grows by 4, and a negative difference shrinks
    // it.
    const int wider = ScaledAt(designClient.cx, dpi) - client.right;
    const int higher = ScaledAt(designClient.cy, dpi) - client.bottom;
    if (wider != 0 || higher != 0) {
        SetWindowPos(form, nullptr, 0, 0, frame.cx + wider, frame.cy + higher,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(form, nullptr, TRUE);
}

int MonitorDpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Windows 10 (1607) and later; earlier systems have one DPI for all.
    static const auto dpiFor = reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return dpiFor != nullptr ? static_cast<int>(dpiFor(window)) : 0;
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
    // A window higher than the work area would start above it: 1100 in 1040 gives -30, which is
    // raised to the area's top so that the caption stays in reach.
    SetWindowPos(window, nullptr, left, std::max(static_cast<int>(area.top), top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitLabelToText(HWND label, const DesignRect& place, bool exact) {
    Keep(label, kFitProperty, exact ? kFitExact : kFitAtLeast);
    FitLabelAt(label, place, exact, FormDpi(label));
}
