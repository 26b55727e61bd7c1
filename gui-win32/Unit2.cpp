/*
 * Builds the folder selection window and routes its messages. Notifications go through Command:
 * the two lists and the drive chooser receive theirs through their own objects, and the two
 * buttons call m_logic, which is given this window at construction. Measuring, drawing and the
 * Enter key of the folder list go to DirectoryListBox1. Closing hides the window rather than
 * destroying it, so its controls and their content last and ShowInFront can bring it back. The
 * creation order of the controls sets the tab order.
 */
#include "gui-win32/Unit2.h"

#include "gui-win32/Application.h"
#include "gui-win32/Layout.h"
#include "gui-win32/Utf16.h"
#include "gui/WindowTexts.h"

#include <commctrl.h>

TForm2* Form2 = nullptr;

namespace {
constexpr const wchar_t* kWindowClass = L"TForm2";
constexpr const wchar_t* kFontFace = L"MS Sans Serif";
constexpr int kFontHeight = 11; // height -11: 8 points at 96 dots per inch
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 332;
// Fixed single border; system menu, minimise and maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

enum ControlId : int {
    kDirectoryListBox1 = 201,
    kDriveComboBox2,
    kButton1,
    kButton2,
    kFileListBox1,
    kEdit1,
    kLabel1,
    kLabel2,
    kLabel3,
    kLabel4,
};

constexpr DesignRect kDirectoryListBox1Place{8, 72, 225, 209};
constexpr DesignRect kDriveComboBox2Place{8, 304, 225, 19};
constexpr DesignRect kButton1Place{240, 296, 97, 28};
constexpr DesignRect kButton2Place{344, 296, 99, 28};
constexpr DesignRect kFileListBox1Place{240, 72, 201, 217};
constexpr DesignRect kEdit1Place{8, 24, 433, 21};
constexpr DesignRect kLabel1Place{8, 8, 74, 13};
constexpr DesignRect kLabel2Place{8, 56, 37, 13};
constexpr DesignRect kLabel3Place{240, 56, 24, 13};
constexpr DesignRect kLabel4Place{8, 288, 28, 13};
// Room for the drive chooser's open list below its closed field.
constexpr int kDriveListHeight = 200;

} // namespace

TForm2::TForm2()
    : m_font(CreateDesignFont({kFontFace, kFontHeight})),
      m_buttonFont(CreateDesignFont({kFontFace, kFontHeight, true})),
      m_logic(*this, m_drives, m_folders, m_files, TApplication::Instance()) {
    CreateHandle({kWindowClass, Utf16(gui::kFolderCaption), kStyle, kClientWidth, kClientHeight,
                  COLOR_BTNFACE});
    CreateControls();
    FitToMonitorDpi();
}

// Each label comes just before the control that it names: a screen reader
// takes a field's name from the label before it, and the tab order is that
// of the controls that take the focus.
void TForm2::CreateControls() {
    // Without LBS_NOINTEGRALHEIGHT a list box cuts its height to whole rows and misses its
    // designed bottom edge; LBS_NOTIFY makes it send the codes that Notified receives.
    const DWORD list = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    Label2 = CreateControl(m_handle, WC_STATICW, Utf16(gui::kFoldersCaption), SS_LEFT | SS_NOPREFIX,
                           0, kLabel2, kLabel2Place, m_font);
    // Owner-drawn, but the list still stores its strings. WM_MEASUREITEM comes while the control
    // is being created, before Attach has its handle.
    DirectoryListBox1.Attach(
        CreateControl(m_handle, WC_LISTBOXW, L"", list | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                      WS_EX_CLIENTEDGE, kDirectoryListBox1, kDirectoryListBox1Place, m_font));
    Label4 = CreateControl(m_handle, WC_STATICW, Utf16(gui::kDriveCaption), SS_LEFT | SS_NOPREFIX,
                           0, kLabel4, kLabel4Place, m_font);
    // A combo box's height covers its field and its open list, here 19 + 200 = 219.
    // FitClosedHeight gets the plain place with 19, or the closed field would itself be made 219
    // high.
    DesignRect comboPlace = kDriveComboBox2Place;
    comboPlace.height += kDriveListHeight;
    HWND combo = CreateControl(m_handle, WC_COMBOBOXW, L"",
                               WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0,
                               kDriveComboBox2, comboPlace, m_font);
    FitClosedHeight(combo, kDriveComboBox2Place);
    DriveComboBox2.Attach(combo);
    Button1 = CreateControl(m_handle, WC_BUTTONW, Utf16(gui::kSelectCaption),
                            WS_TABSTOP | BS_PUSHBUTTON, 0, kButton1, kButton1Place, m_buttonFont);
    Button2 = CreateControl(m_handle, WC_BUTTONW, Utf16(gui::kAbortCaption),
                            WS_TABSTOP | BS_PUSHBUTTON, 0, kButton2, kButton2Place, m_buttonFont);
    Label3 = CreateControl(m_handle, WC_STATICW, Utf16(gui::kFilesCaption), SS_LEFT | SS_NOPREFIX,
                           0, kLabel3, kLabel3Place, m_font);
    FileListBox1.Attach(CreateControl(m_handle, WC_LISTBOXW, L"", list, WS_EX_CLIENTEDGE,
                                      kFileListBox1, kFileListBox1Place, m_font));
    Label1 = CreateControl(m_handle, WC_STATICW, Utf16(gui::kSelectedFolderCaption),
                           SS_LEFT | SS_NOPREFIX, 0, kLabel1, kLabel1Place, m_font);
    Edit1 = CreateControl(m_handle, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                          kEdit1, kEdit1Place, m_font);
    FitLabelToText(Label1, kLabel1Place);
    FitLabelToText(Label2, kLabel2Place);
    FitLabelToText(Label3, kLabel3Place);
    FitLabelToText(Label4, kLabel4Place);
}

std::string TForm2::PathFieldText() const {
    // Read from the control at each call, so it includes what the user has typed.
    return Utf8(WindowText(Edit1));
}

void TForm2::SetPathFieldText(const std::string& text) {
    SetWindowTextW(Edit1, Utf16(text).c_str());
}

void TForm2::CentreOnDesktop() {
    CentreOnScreen(m_handle);
}

void TForm2::ShowInFront() {
    // SW_SHOW would leave a minimised window minimised, so that state needs SW_RESTORE. The window
    // is made visible before it is brought forward and activated.
    ShowWindow(m_handle, IsIconic(m_handle) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_handle);
    SetActiveWindow(m_handle);
}

void TForm2::HideWindow() {
    ShowWindow(m_handle, SW_HIDE);
}

void TForm2::FocusFolderList() {
    // A disabled window cannot take the focus, so LockLists(false) has to come before this when
    // the lists were locked.
    SetFocus(DirectoryListBox1.Handle());
}

// A disabled control takes neither mouse nor keyboard input. The file list, the path field and the
// buttons are left as they are.
void TForm2::LockLists(bool locked) {
    EnableWindow(DirectoryListBox1.Handle(), locked ? FALSE : TRUE);
    EnableWindow(DriveComboBox2.Handle(), locked ? FALSE : TRUE);
}

void TForm2::Command(int id, WORD code) {
    // The id comes first because the codes overlap between control classes: 1 is LBN_SELCHANGE
    // from a list box and CBN_SELCHANGE from a combo box.
    switch (id) {
    case kDirectoryListBox1:
        DirectoryListBox1.Notified(code);
        break;
    case kDriveComboBox2:
        DriveComboBox2.Notified(code);
        break;
    case kFileListBox1:
        FileListBox1.Notified(code);
        break;
    case kButton1:
        if (code == BN_CLICKED) {
            m_logic.Button1Click();
        }
        break;
    case kButton2:
        if (code == BN_CLICKED) {
            m_logic.Button2Click();
        }
        break;
    default:
        break;
    }
}

LRESULT TForm2::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) {
            Command(LOWORD(wParam), HIWORD(wParam));
        }
        return 0;
    // wParam holds the handle of the control concerned. The result 1 says that the folder list
    // took the key, 0 that the key was not for it.
    case kEnterKeyMessage:
        if (reinterpret_cast<HWND>(wParam) == DirectoryListBox1.Handle()) {
            DirectoryListBox1.EnterPressed();
            return 1;
        }
        return 0;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Compared by id and not by handle: this message arrives during CreateControl, when
        // DirectoryListBox1 has no handle attached yet. MeasureItem therefore cannot count on one.
        if (measure->CtlID == kDirectoryListBox1) {
            DirectoryListBox1.MeasureItem(*measure);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlID == kDirectoryListBox1) {
            DirectoryListBox1.DrawItem(*draw);
            return TRUE;
        }
        break;
    }
    // The folder list and the open drive list send this too, and they go on to the form's
    // handling.
    case WM_CTLCOLORLISTBOX:
        // The file list's names in grey: it is for viewing only.
        if (reinterpret_cast<HWND>(lParam) == FileListBox1.Handle()) {
            auto* dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_CLOSE:
        // Closing only hides the window; it keeps its state.
        HideWindow();
        // Returning 0 keeps the default handling, which would destroy the window and its controls,
        // from running.
        return 0;
    default:
        break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}
