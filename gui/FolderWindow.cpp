#include "gui/FolderWindow.h"

#include "conversion/RunGuard.h"
#include "display/ShortenPath.h"
#include "gui/ErrorDisplay.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/PathSeparator.h"

#include <stdexcept>

namespace gui {

// Handlers that run nested inside another (the folder list's change inside
// the drive chooser's) pass their failures up to that one.
FolderWindow::FolderWindow(FolderWindowView& view, DriveList& drives, FolderList& folders,
                           FileList& files, Shell& shell)
    : m_view(view), m_drives(drives), m_folders(folders), m_files(files), m_shell(shell) {
    m_drives.SetOnChange([this] { DriveComboBox2Change(); });
    m_folders.SetOnChange([this] { DirectoryListBox1Change(); });
    m_folders.SetOnClick([this] { DirectoryListBox1Click(); });
    m_files.SetOnClick([this] { FileListBox1Click(); });
}

void FolderWindow::Create() {
    if (platform::ResolveFolder(".", m_startupFolder) == 0) {
        m_folders.InitDirectory(m_startupFolder);
    }
    Guard(m_shell, [this] { FormCreate(); });
}

void FolderWindow::ShowWindow() {
    if (!m_shownBefore) {
        m_shownBefore = true;
        m_view.CentreOnDesktop();
        // The start-up drive's selection signals its change like a user's.
        Guard(m_shell, [this] {
            m_drives.ReadDrives();
            m_folders.SetVolumes(m_drives.Volumes());
            m_drives.SelectDriveOf(m_startupFolder);
        });
        m_view.FocusFolderList();
    }
    m_view.ShowInFront();
}

void FolderWindow::FormCreate() {
    m_view.SetPathFieldText({});
}

void FolderWindow::DriveComboBox2Change() {
    m_folders.SetDrive(m_drives.Drive());
    m_folders.Update();
    m_files.SetDirectory(m_folders.Directory());
}

void FolderWindow::DirectoryListBox1Change() {
    m_files.SetDirectory(m_folders.Directory());
    m_view.SetPathFieldText(m_folders.Directory());
}

// Moving the highlight opens nothing: the field shows the open folder.
void FolderWindow::DirectoryListBox1Click() {
    m_view.SetPathFieldText(m_folders.Directory());
}

// The file list is for viewing only.
void FolderWindow::FileListBox1Click() {
    m_files.ClearHighlight();
    m_view.FocusFolderList();
}

// An empty field names no folder: it is handed over as it is, and
// "Konwertuj" then asks for a folder.
void FolderWindow::Button1Click() {
    std::string text = m_view.PathFieldText();
    if (!text.empty() && text != m_folders.Directory()) {
        // A relative path is read from the open folder; the folder that the
        // text names is compared, so that the open folder in other words
        // (a trailing separator, "..", other letter case on Windows) enters
        // nothing, also during a run.
        std::string folder;
        platform::ThrowIfFailed(
            platform::ResolveFolder(platform::PathFrom(m_folders.Directory(), text), folder));
        if (folder != m_folders.Directory()) {
            if (m_locked) {
                throw std::runtime_error(conversion::kAlreadyRunning);
            }
            // Its change shows the folder entered in the path field.
            m_folders.SetDirectory(folder);
        }
        text = m_folders.Directory();
    }
    if (m_handOver != nullptr) {
        m_handOver->TakePath(display::ShortenPath(text, kPathFieldLimit, platform::PathSeparator()),
                             text);
    }
    m_view.HideWindow();
}

void FolderWindow::Button2Click() {
    m_view.HideWindow();
}

} // namespace gui
