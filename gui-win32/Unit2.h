#pragma once

#include "gui-win32/FolderControls.h"
#include "gui-win32/Form.h"
#include "gui/FolderWindow.h"

#include <string>

// The folder selection window on Win32 controls: a drive chooser, a folder
// list, the current folder's files, a path field, "Select" and "Abort". What
// it does is the window logic's (gui::FolderWindow); this class draws it and
// passes the user's input on.
class TForm2 : public Form, public gui::FolderWindowView {
public:
    TForm2();

    gui::FolderWindow& Logic() { return m_logic; }

    // gui::FolderWindowView
    std::string PathFieldText() const override;
    void SetPathFieldText(const std::string& text) override;
    void CentreOnDesktop() override;
    void ShowInFront() override;
    void HideWindow() override;
    void FocusFolderList() override;
    void LockLists(bool locked) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();
    void Command(int id, WORD code);

    gui::DriveList m_drives;
    gui::FolderList m_folders;
    gui::FileList m_files;

public:
    // The controls as designed.
    DirectoryListBox DirectoryListBox1{m_folders};
    DriveComboBox DriveComboBox2{m_drives};
    HWND Button1 = nullptr; // "Select"
    HWND Button2 = nullptr; // "Abort"
    FileListBox FileListBox1{m_files};
    HWND Edit1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;

private:
    HFONT m_font = nullptr;
    HFONT m_buttonFont = nullptr;
    gui::FolderWindow m_logic;
};

extern TForm2* Form2;
