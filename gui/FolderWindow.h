#pragma once

#include "gui/DriveList.h"
#include "gui/FileList.h"
#include "gui/FolderList.h"
#include "gui/Shell.h"

#include <string>

namespace gui {

// The longest text that the main window's path field shows: "Select" hands
// over a longer path shortened (display/ShortenPath.h), and the windows show
// every path of a file in the same way.
inline constexpr int kPathFieldLimit = 65;

// Where "Select" hands the chosen path over: the main window's path field.
class HandOver {
public:
    virtual ~HandOver() = default;
    // `shortened` for the field's text, `full` for its hint (tool tip).
    virtual void TakePath(const std::string& shortened, const std::string& full) = 0;
};

// What a front end's folder selection window does besides its three lists.
class FolderWindowView {
public:
    virtual ~FolderWindowView() = default;
    // The path field, editable by the user. Paths are bytes in the file
    // system's encoding (UTF-8 on Windows).
    virtual std::string PathFieldText() const = 0;
    virtual void SetPathFieldText(const std::string& text) = 0;
    // First showing only, before the window becomes visible.
    virtual void CentreOnDesktop() = 0;
    // Shows the window modeless (where it was), raises and activates it.
    virtual void ShowInFront() = 0;
    virtual void HideWindow() = 0;
    virtual void FocusFolderList() = 0;
    // While locked the drive chooser and the folder list take no input.
    virtual void LockLists(bool locked) = 0;
};

// The folder selection window's logic (TForm2's handlers). One window for the
// program's life: created hidden, shown modeless by the main window, hidden
// again by "Select", "Abort" or its title bar, keeping all its state.
//
// The front end owns the three list models (one per control, each drawing
// through its control's view) and the view; it calls Create once, then
// ShowWindow, and translates its controls' input: a drive chosen to
// DriveList::Select, the folder list's highlight moved to FolderList::Click,
// an item opened to FolderList::OpenItem, a file highlighted or
// double-clicked to FileList::Click, the buttons to Button1Click and
// Button2Click; closing from the title bar only hides the window. Every call
// that input makes runs through the front end's guard (ErrorDisplay.h): a
// failure (IoError for a folder or drive that cannot be entered) ends it and
// leaves the window usable.
class FolderWindow {
public:
    FolderWindow(FolderWindowView& view, DriveList& drives, FolderList& folders, FileList& files,
                 Shell& shell);
    FolderWindow(const FolderWindow&) = delete;
    FolderWindow& operator=(const FolderWindow&) = delete;

    // Creation: the folder the program was started in (the process's
    // current folder) becomes the folder list's folder, shown at the first
    // showing; then FormCreate runs, its failure shown by the error display.
    // Without a start-up folder the drive chooser selects nothing and the
    // user picks a drive.
    void Create();

    // Shows the window modeless, raises and activates it. The first showing
    // centres it on the desktop, reads the drive list and selects the
    // start-up folder's drive, so the lists and the path field show the
    // start-up folder. Failures of that first selection are shown by the
    // error display; the window is shown all the same.
    void ShowWindow();

    // The folder list's current folder.
    std::string CurrentFolder() const { return m_folders.Directory(); }

    // Lists the file list's folder again from disk. Throws IoError (items
    // kept) when the folder can no longer be entered or listed.
    void RereadFileList() { m_files.Update(); }

    // The file list's items, read by position as they stand.
    const conversion::FileNameList& FileNames() const { return m_files; }

    // While locked (a conversion run), the drive chooser and the folder list
    // take no input and "Select" enters no other folder, so the current
    // folder and the file list stay put.
    void SetLocked(bool locked) {
        m_locked = locked;
        m_view.LockLists(locked);
    }

    // Where "Select" hands over; none: nothing is handed over.
    void SetHandOver(HandOver* target) { m_handOver = target; }

    // Handlers.
    void FormCreate();
    void DriveComboBox2Change();
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void FileListBox1Click();
    // "Select": a path typed into the path field that names another folder
    // than the current one is entered first, as opening it in the folder
    // list would enter it, so that what is handed over is the folder that
    // "Konwertuj" converts. A path that cannot be entered fails with IoError
    // (during a run with kAlreadyRunning) and hands nothing over.
    void Button1Click();
    void Button2Click();

private:
    FolderWindowView& m_view;
    DriveList& m_drives;
    FolderList& m_folders;
    FileList& m_files;
    Shell& m_shell;
    std::string m_startupFolder;
    bool m_shownBefore = false;
    bool m_locked = false;
    HandOver* m_handOver = nullptr;
};

} // namespace gui
