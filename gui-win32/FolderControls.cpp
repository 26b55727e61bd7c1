/*
 * Joins three system list controls to their models. Attach stores the control and registers the
 * object as its model's view; rows then arrive through the Show methods, and notifications that
 * the window forwards go back to the model through Notified. Attach must run first, since the
 * other methods send their messages to the stored handle.
 */
#include "gui-win32/FolderControls.h"

#include "gui-win32/Layout.h"
#include "gui-win32/Utf16.h"

namespace {
constexpr int kFolderItemHeight = 16;
constexpr int kFileItemHeight = 13;
constexpr int kIndent = 8;
constexpr int kTextGap = 2;

// Fills a list box (LB_) or drop-down list (CB_) with `texts`, drawn once
// at the end.
void Fill(HWND control, UINT reset, UINT add, const std::vector<std::string>& texts) {
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    SendMessageW(control, reset, 0, 0);
    for (const std::string& text : texts) {
        const std::wstring wide = Utf16(text);
        SendMessageW(control, add, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    // Switching redraw on again does not repaint what changed meanwhile, so the whole control is
    // invalidated.
    InvalidateRect(control, nullptr, TRUE);
}
} // namespace

void DirectoryListBox::Attach(HWND control) {
    // Stored before SetView, so that a call back from the model would already find its control.
    m_handle = control;
    SetDesignItemHeight(m_handle, kFolderItemHeight);
    m_model.SetView(this);
}

void DirectoryListBox::ShowFolders(const std::vector<gui::FolderItem>& items, int currentRow) {
    std::vector<std::string> names;
    // DrawItem looks levels up by row number, so they are rebuilt before the control is filled,
    // and the control must keep the rows in the order given.
    m_levels.clear();
    for (const gui::FolderItem& item : items) {
        names.push_back(item.name);
        m_levels.push_back(item.level);
    }
    Fill(m_handle, LB_RESETCONTENT, LB_ADDSTRING, names);
    // Setting the selection sends no notification.
    SendMessageW(m_handle, LB_SETCURSEL, static_cast<WPARAM>(currentRow), 0);
}

// With no row selected this is LB_ERR (-1), which goes on to OpenItem unchanged.
int DirectoryListBox::HighlightedRow() const {
    return static_cast<int>(SendMessageW(m_handle, LB_GETCURSEL, 0, 0));
}

void DirectoryListBox::Notified(WORD code) {
    if (code == LBN_SELCHANGE) {
        m_model.Click();
    } else if (code == LBN_DBLCLK) {
        m_model.OpenItem(HighlightedRow());
    }
}

void DirectoryListBox::EnterPressed() {
    m_model.OpenItem(HighlightedRow());
}

void DirectoryListBox::MeasureItem(MEASUREITEMSTRUCT& measure) const {
    measure.itemHeight = static_cast<UINT>(ScaledFor(m_handle, kFolderItemHeight));
}

void DirectoryListBox::DrawItem(const DRAWITEMSTRUCT& draw) const {
    // An empty list asks for item -1 to show its focus; there is no row to draw.
    if (draw.itemID == static_cast<UINT>(-1)) {
        return;
    }
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const bool enabled = IsWindowEnabled(m_handle) != FALSE;
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const auto length = static_cast<int>(SendMessageW(m_handle, LB_GETTEXTLEN, draw.itemID, 0));
    // One character more than the text, for the terminator that LB_GETTEXT writes; the resize
    // below drops it again. A length of LB_ERR counts as 0.
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(m_handle, LB_GETTEXT, draw.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    const int level = draw.itemID < m_levels.size() ? m_levels[draw.itemID] : 0;
    RECT textRect = draw.rcItem;
    // A folder at level 3 starts 2 + 3 * 8 = 26 design pixels from the left edge, then scaled.
    textRect.left += ScaledFor(m_handle, kTextGap + level * kIndent);
    SetBkMode(draw.hDC, TRANSPARENT);
    SetTextColor(draw.hDC, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                       : selected ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_WINDOWTEXT));
    DrawTextW(draw.hDC, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((draw.itemState & ODS_FOCUS) != 0) {
        // DrawFocusRect inverts pixels, so it comes last, over a freshly filled row; drawing it
        // twice would erase it.
        DrawFocusRect(draw.hDC, &draw.rcItem);
    }
}

void DriveComboBox::Attach(HWND control) {
    m_handle = control;
    m_model.SetView(this);
}

void DriveComboBox::ShowDrives(const std::vector<std::string>& texts) {
    Fill(m_handle, CB_RESETCONTENT, CB_ADDSTRING, texts);
    SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so showing the model's choice does not come back as a
// user's choice.
void DriveComboBox::ShowSelection(int index) {
    SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Every choice of the user takes effect at once: an item chosen in the open
// list (also the one already shown), or an arrow key on the closed list.
void DriveComboBox::Notified(WORD code) {
    const bool dropped = SendMessageW(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // In an open list CBN_SELCHANGE may mean only that the highlight moved, so there CBN_SELENDOK
    // decides.
    if ((code == CBN_SELENDOK && dropped) || (code == CBN_SELCHANGE && !dropped)) {
        m_model.Select(static_cast<int>(SendMessageW(m_handle, CB_GETCURSEL, 0, 0)));
    }
}

void FileListBox::Attach(HWND control) {
    m_handle = control;
    SetDesignItemHeight(m_handle, kFileItemHeight);
    m_model.SetView(this);
}

void FileListBox::ShowFiles(const std::vector<std::string>& names) {
    Fill(m_handle, LB_RESETCONTENT, LB_ADDSTRING, names);
}

void FileListBox::ClearHighlight() {
    // Index -1 removes the selection; the message then answers LB_ERR even though it succeeded.
    SendMessageW(m_handle, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void FileListBox::Notified(WORD code) {
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        m_model.Click();
    }
}
