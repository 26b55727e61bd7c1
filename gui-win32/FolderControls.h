#pragma once

#include "gui/DriveList.h"
#include "gui/FileList.h"
#include "gui/FolderList.h"

#include "gui-win32/Win32.h"

#include <string>
#include <vector>

// The folder selection window's three lists on system controls: each draws
// what its model of the window logic says and passes the user's input on to
// it. The window forwards their notifications (WM_COMMAND) and, for the
// folder list, its drawing.

// The folder list on a list box that the window draws, each item indented
// by its depth below the root.
class DirectoryListBox : public gui::FolderListView {
public:
    explicit DirectoryListBox(gui::FolderList& model) : m_model(model) {}
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    void ShowFolders(const std::vector<gui::FolderItem>& items, int currentRow) override;

    // A click or an arrow key moves the highlight; a double click opens.
    void Notified(WORD code);
    // Enter opens the highlighted item.
    void EnterPressed();
    void MeasureItem(MEASUREITEMSTRUCT& measure) const;
    void DrawItem(const DRAWITEMSTRUCT& draw) const;

private:
    int HighlightedRow() const;

    gui::FolderList& m_model;
    HWND m_handle = nullptr;
    std::vector<int> m_levels;
};

// The drive chooser on a drop-down list, not editable.
class DriveComboBox : public gui::DriveListView {
public:
    explicit DriveComboBox(gui::DriveList& model) : m_model(model) {}
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    void ShowDrives(const std::vector<std::string>& texts) override;
    void ShowSelection(int index) override;

    void Notified(WORD code);

private:
    gui::DriveList& m_model;
    HWND m_handle = nullptr;
};

// The file list on a list box; the window colours its text grey.
class FileListBox : public gui::FileListView {
public:
    explicit FileListBox(gui::FileList& model) : m_model(model) {}
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    void ShowFiles(const std::vector<std::string>& names) override;
    void ClearHighlight() override;

    void Notified(WORD code);

private:
    gui::FileList& m_model;
    HWND m_handle = nullptr;
};
