/*
 * Builds the main window from Win32 controls and carries events and state between them and the
 * window logic. A button click arrives in HandleMessage and goes to m_logic, which is given this
 * window as its view and can answer through the field, hint and version setters; progress comes
 * from m_bar to ShowProgress and ShowBar. Minimising and closing are handed to the application
 * object instead of being done here. The constructor's order matters: fonts, window handle,
 * controls, monitor scaling, then the bar's view.
 */
#include "gui-win32/Unit1.h"

#include "gui-win32/Application.h"
#include "gui-win32/Layout.h"
#include "gui-win32/Utf16.h"
#include "gui/WindowTexts.h"

#include <commctrl.h>

TForm1* Form1 = nullptr;

namespace {
constexpr const wchar_t* kWindowClass = L"TForm1";
constexpr int kClientWidth = 459;
constexpr int kClientHeight = 102;
// Fixed single border; system menu and minimise, no maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr const wchar_t* kWindowFontFace = L"MS Sans Serif";
constexpr int kWindowFontHeight = 8;
constexpr int kButtonFontHeight = 11;
constexpr const wchar_t* kVersionFontFace = L"Arial";
constexpr int kVersionFontHeight = 9;
constexpr COLORREF kNavy = RGB(0, 0, 128);

enum ControlId : int {
    kButton1 = 101,
    kButton3,
    kLabel3,
    kLabel1,
    kButton4,
    kEdit1,
    kProgressBar1,
};

constexpr DesignRect kButton1Place{248, 64, 105, 25};
constexpr DesignRect kButton3Place{368, 64, 73, 25};
constexpr DesignRect kLabel3Place{336, 2, 114, 11};
constexpr DesignRect kLabel1Place{16, 12, 66, 13};
constexpr DesignRect kButton4Place{368, 24, 73, 25};
constexpr DesignRect kEdit1Place{16, 28, 337, 21};
// Ends exactly at the client area's edges, 0 + 459 and 91 + 11 = 102, so it must change along with
// kClientWidth and kClientHeight.
constexpr DesignRect kProgressBar1Place{0, 91, 459, 11};

} // namespace

TForm1::TForm1()
    : m_font(CreateDesignFont({kWindowFontFace, kWindowFontHeight})),
      m_buttonFont(CreateDesignFont({kWindowFontFace, kButtonFontHeight, true})),
      m_versionFont(
          CreateDesignFont({kVersionFontFace, kVersionFontHeight, true, true, EASTEUROPE_CHARSET})),
      m_logic(*this, m_bar, TApplication::Instance()) {
    CreateHandle({kWindowClass, Utf16(gui::kMainCaption), kStyle, kClientWidth, kClientHeight,
                  COLOR_ACTIVEBORDER});
    CreateControls();
    FitToMonitorDpi();
    // Last, so that ShowProgress and ShowBar find ProgressBar1 already made.
    m_bar.SetView(this);
}

// The tab order is the order of the controls that take the focus: Konwertuj,
// Koniec, Wybierz, the path field. The label comes just before the field
// that it names, for a screen reader.
void TForm1::CreateControls() {
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    Button1 = CreateControl(m_handle, WC_BUTTONW, Utf16(gui::kConvertCaption), button, 0, kButton1,
                            kButton1Place, m_buttonFont);
    Button3 = CreateControl(m_handle, WC_BUTTONW, Utf16(gui::kEndCaption), button, 0, kButton3,
                            kButton3Place, m_buttonFont);
    Button4 = CreateControl(m_handle, WC_BUTTONW, Utf16(gui::kChooseCaption), button, 0, kButton4,
                            kButton4Place, m_buttonFont);
    Label3 = CreateControl(m_handle, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0, kLabel3,
                           kLabel3Place, m_versionFont);
    Label1 = CreateControl(m_handle, WC_STATICW, Utf16(gui::kSourceFilesCaption),
                           SS_LEFT | SS_NOPREFIX, 0, kLabel1, kLabel1Place, m_font);
    FitLabelToText(Label1, kLabel1Place);
    Edit1 = CreateControl(m_handle, WC_EDITW, L"Edit1", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                          WS_EX_CLIENTEDGE, kEdit1, kEdit1Place, m_font);
    ProgressBar1 = CreateControl(m_handle, PROGRESS_CLASSW, L"", 0, 0, kProgressBar1,
                                 kProgressBar1Place, nullptr);

    // The path field's hint: the full path, when the pointer rests on it.
    m_hint = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_handle,
                             nullptr, TApplication::Instance().InstanceHandle(), nullptr);
    // The tool is the edit control itself, named by its handle, and the tooltip subclasses it to
    // see the mouse without messages being relayed.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_handle;
    tool.uId = reinterpret_cast<UINT_PTR>(Edit1);
    tool.lpszText = m_hintText.data();
    SendMessageW(m_hint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetFocus(Button1);
}

bool TForm1::PathFieldEmpty() const {
    return GetWindowTextLengthW(Edit1) == 0;
}

void TForm1::SetPathField(const std::string& text) {
    SetWindowTextW(Edit1, Utf16(text).c_str());
}

void TForm1::SetPathHint(const std::string& hint) {
    // The member holds the text, so the pointer given to the tooltip outlives this call. hwnd and
    // uId must be the pair used with TTM_ADDTOOLW, by which the tooltip finds the tool.
    m_hintText = Utf16(hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_handle;
    tool.uId = reinterpret_cast<UINT_PTR>(Edit1);
    tool.lpszText = m_hintText.data();
    SendMessageW(m_hint, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm1::SetVersionText(const std::string& text) {
    // Text first: the fit measures what the label holds. The exact fit lets a shorter text narrow
    // the label again.
    SetWindowTextW(Label3, Utf16(text).c_str());
    FitLabelToText(Label3, kLabel3Place, true);
}

void TForm1::ShowProgress(int min, int max, int position) {
    // Range before position, because the control limits a position to its present range: 150 sent
    // under 0 to 100 would stop at 100 even if the range then grew to 200.
    SendMessageW(ProgressBar1, PBM_SETRANGE32, static_cast<WPARAM>(min), max);
    SendMessageW(ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TForm1::ShowBar(bool visible) {
    // SW_SHOWNA shows the bar without activating it, so the focus stays where it is.
    ShowWindow(ProgressBar1, visible ? SW_SHOWNA : SW_HIDE);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // BN_CLICKED is 0, and so is the high word of a menu command; the control handle in lParam
        // tells a button from a menu.
        if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kButton1:
                m_logic.Button1Click();
                break;
            case kButton3:
                m_logic.Button3Click();
                break;
            case kButton4:
                m_logic.Button4Click();
                break;
            default:
                break;
            }
        }
        return 0;
    // A read-only edit field asks for its colours with this message, like a label, and not with
    // WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control == Edit1) {
            // Read-only, but a field: the window colour, not the form's.
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        if (control == Label3) {
            // The brush fills the label and SetBkColor the cells behind the letters; both need the
            // same colour, or the text shows in a box.
            SetBkColor(dc, GetSysColor(BackgroundColour()));
            SetTextColor(dc, kNavy);
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        break;
    }
    // The low four bits of wParam are the system's own, so they are masked off before the
    // comparison: 0xF022 counts as SC_MINIMIZE, 0xF020.
    case WM_SYSCOMMAND:
        // Minimising the main window minimises the whole program.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            TApplication::Instance().Minimize();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing the main window is the termination request; the window
        // stays until the loop has ended.
        TApplication::Instance().RequestTermination();
        return 0;
    default:
        break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}
