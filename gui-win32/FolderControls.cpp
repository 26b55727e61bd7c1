#include "gui-win32/FolderControls.h"

#include "gui-win32/Layout.h"
#include "gui-win32/Utf16.h"
#include "conversion/IoError.h"
#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/PathSeparator.h"

namespace {
constexpr int kFolderItemHeight = 16;
constexpr int kFileItemHeight = 13;
constexpr int kIndent = 8;
constexpr int kTextGap = 2;

std::string ChildPath(const std::string& folder, const std::string& name) {
    const char separator = platform::PathSeparator();
    return !folder.empty() && folder.back() == separator ? folder + name
                                                         : folder + separator + name;
}

std::string ParentPath(const std::string& folder) {
    const char separator = platform::PathSeparator();
    const std::size_t rootSize = folder.find(separator) + 1;
    const std::size_t last = folder.rfind(separator);
    return last == std::string::npos || last < rootSize ? folder.substr(0, rootSize)
                                                        : folder.substr(0, last);
}

bool IsGone(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound;
}

void AddString(HWND list, const std::string& text) {
    const std::wstring wide = Utf16(text);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}
} // namespace

void DirectoryListBox::Attach(HWND control) {
    m_handle = control;
}

void DirectoryListBox::SetVolumes(const std::vector<platform::Volume>& volumes) {
    m_volumes = volumes;
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
}

std::string DirectoryListBox::Drive() const {
    const int index = platform::FindVolume(m_volumes, m_folder);
    return index < 0 ? std::string() : m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

void DirectoryListBox::SetDirectory(const std::string& path) {
    if (path == m_folder) {
        return;
    }
    std::string folder;
    ThrowIfFailed(platform::ResolveFolder(path, folder));
    EnterResolved(std::move(folder));
}

void DirectoryListBox::SetDrive(const std::string& mountPoint) {
    const bool sameDrive = mountPoint == Drive();
    if (sameDrive) {
        std::string resolved;
        if (!IsGone(platform::ResolveFolder(m_folder, resolved))) {
            return;
        }
    }
    EnterDrive(mountPoint, sameDrive ? m_folder : m_volumeFolders.CurrentFolderOf(mountPoint));
}

void DirectoryListBox::Update() {
    std::vector<std::string> subfolders;
    if (!m_folder.empty()) {
        ThrowIfFailed(platform::ListSubfolders(m_folder, subfolders));
    }
    Rebuild(subfolders);
    if (m_onChange) {
        m_onChange();
    }
}

void DirectoryListBox::EnterDrive(const std::string& mountPoint, std::string path) {
    std::string folder;
    int status = platform::ResolveFolder(path, folder);
    while (IsGone(status) && path.size() > mountPoint.size()) {
        path = ParentPath(path);
        status = platform::ResolveFolder(path, folder);
    }
    ThrowIfFailed(status);
    EnterResolved(std::move(folder));
}

void DirectoryListBox::EnterResolved(std::string folder) {
    std::vector<std::string> subfolders;
    ThrowIfFailed(platform::ListSubfolders(folder, subfolders));
    m_folder = std::move(folder);
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
    Rebuild(subfolders);
    if (m_onChange) {
        m_onChange();
    }
}

void DirectoryListBox::OpenItem(int row) {
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        return;
    }
    SetDirectory(m_items[static_cast<std::size_t>(row)].path);
}

int DirectoryListBox::HighlightedRow() const {
    return static_cast<int>(SendMessageW(m_handle, LB_GETCURSEL, 0, 0));
}

void DirectoryListBox::Rebuild(const std::vector<std::string>& subfolders) {
    SendMessageW(m_handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_handle, LB_RESETCONTENT, 0, 0);
    m_items.clear();
    if (!m_folder.empty()) {
        const char separator = platform::PathSeparator();
        const std::string drive = Drive();
        const std::string root =
            drive.empty() ? m_folder.substr(0, m_folder.find(separator) + 1) : drive;
        AddItem(root, root, 0);
        int level = 1;
        std::size_t start =
            !root.empty() && root.back() == separator ? root.size() : root.size() + 1;
        while (start < m_folder.size()) {
            std::size_t end = m_folder.find(separator, start);
            if (end == std::string::npos) {
                end = m_folder.size();
            }
            AddItem(m_folder.substr(0, end), m_folder.substr(start, end - start), level++);
            start = end + 1;
        }
        const int currentRow = static_cast<int>(m_items.size()) - 1;
        for (const std::string& name : subfolders) {
            AddItem(ChildPath(m_folder, name), name, level);
        }
        SendMessageW(m_handle, LB_SETCURSEL, static_cast<WPARAM>(currentRow), 0);
    }
    SendMessageW(m_handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void DirectoryListBox::AddItem(const std::string& path, const std::string& name, int level) {
    m_items.push_back({path, level});
    AddString(m_handle, name);
}

void DirectoryListBox::Notified(WORD code) {
    if (code == LBN_SELCHANGE && m_onClick) {
        m_onClick();
    } else if (code == LBN_DBLCLK) {
        OpenItem(HighlightedRow());
    }
}

void DirectoryListBox::MeasureItem(MEASUREITEMSTRUCT& measure) const {
    measure.itemHeight = static_cast<UINT>(Scaled(kFolderItemHeight));
}

void DirectoryListBox::DrawItem(const DRAWITEMSTRUCT& draw) const {
    if (draw.itemID == static_cast<UINT>(-1)) {
        return;
    }
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int length = static_cast<int>(SendMessageW(m_handle, LB_GETTEXTLEN, draw.itemID, 0));
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(m_handle, LB_GETTEXT, draw.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    const int level = draw.itemID < m_items.size() ? m_items[draw.itemID].level : 0;
    RECT textRect = draw.rcItem;
    textRect.left += Scaled(kTextGap + level * kIndent);
    SetBkMode(draw.hDC, TRANSPARENT);
    SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(draw.hDC, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((draw.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(draw.hDC, &draw.rcItem);
    }
}

void DriveComboBox::Attach(HWND control) {
    m_handle = control;
}

void DriveComboBox::ReadDrives() {
    if (m_drivesRead) {
        return;
    }
    m_volumes = platform::ListVolumes();
    m_drivesRead = true;
    for (const platform::Volume& volume : m_volumes) {
        std::string text = platform::VolumeName(volume);
        if (!volume.label.empty()) {
            text += " [" + volume.label + "]";
        }
        const std::wstring wide = Utf16(text);
        SendMessageW(m_handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void DriveComboBox::SelectDriveOf(const std::string& folder) {
    const int index = platform::FindVolume(m_volumes, folder);
    if (index < 0) {
        return;
    }
    SendMessageW(m_handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (m_onChange) {
        m_onChange();
    }
}

std::string DriveComboBox::Drive() const {
    const auto index = static_cast<int>(SendMessageW(m_handle, CB_GETCURSEL, 0, 0));
    if (index < 0 || index >= static_cast<int>(m_volumes.size())) {
        return {};
    }
    return m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

// Every choice of the user takes effect at once: an item chosen in the open
// list (also the one already shown), or an arrow key on the closed list.
void DriveComboBox::Notified(WORD code) {
    const bool dropped = SendMessageW(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (((code == CBN_SELENDOK && dropped) || (code == CBN_SELCHANGE && !dropped)) && m_onChange) {
        m_onChange();
    }
}

void FileListBox::Attach(HWND control) {
    m_handle = control;
    SendMessageW(m_handle, LB_SETITEMHEIGHT, 0, Scaled(kFileItemHeight));
}

void FileListBox::SetDirectory(const std::string& path) {
    if (path == m_folder) {
        return;
    }
    Read(path);
}

void FileListBox::Update() {
    Read(m_folder);
}

void FileListBox::Read(const std::string& path) {
    std::string folder;
    ThrowIfFailed(platform::ResolveFolder(path, folder));
    std::vector<std::string> names;
    ThrowIfFailed(platform::ListFolderFiles(folder, names));
    m_folder = std::move(folder);
    m_names = std::move(names);
    SendMessageW(m_handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_handle, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : m_names) {
        AddString(m_handle, name);
    }
    SendMessageW(m_handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_handle, nullptr, TRUE);
}

void FileListBox::ClearHighlight() {
    SendMessageW(m_handle, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void FileListBox::Notified(WORD code) {
    if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && m_onClick) {
        m_onClick();
    }
}
