#pragma once

#include "gui-win32/FolderControls.h"
#include "gui-win32/Form.h"

#include <functional>
#include <string>

// The folder selection window: a drive chooser, a folder list, the current
// folder's files, a path field, "Select" and "Abort". One window for the
// program's life: created hidden, shown modeless by the main window, hidden
// again by "Select", "Abort" or its title bar, keeping all its state. A
// failure of a handler (IoError for a folder or drive that cannot be
// entered) is shown by the error display and leaves the window usable.
class TForm2 : public Form {
public:
    TForm2();

    // The controls as designed.
    DirectoryListBox DirectoryListBox1;
    DriveComboBox DriveComboBox2;
    HWND Button1 = nullptr; // "Select"
    HWND Button2 = nullptr; // "Abort"
    FileListBox FileListBox1;
    HWND Edit1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;

    // Shows the window modeless, in front. The first showing centres it,
    // reads the drive list and selects the start-up folder's drive.
    void ShowForm();
    std::string CurrentFolder() const;
    void RereadFileList();
    const FileNameList& FileNames() const { return FileListBox1; }
    // While locked (a conversion run) the drive chooser and the folder list
    // take no input, so the current folder and the file list stay put.
    void SetLocked(bool locked);

    // "Select" writes the main window's path field through this: the
    // shortened text and the full text for its hint.
    using HandOver = std::function<void(const std::wstring& shortened, const std::wstring& full)>;
    void SetHandOver(HandOver handOver) { m_handOver = std::move(handOver); }

    void FormCreate();
    void DriveComboBox2Change();
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void FileListBox1Click();
    void Button1Click();
    void Button2Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void Command(int id, WORD code);

    HFONT m_font = nullptr;
    HFONT m_buttonFont = nullptr;
    std::string m_startupFolder;
    bool m_shownBefore = false;
    HandOver m_handOver;
};

extern TForm2* Form2;
