#pragma once

#include "conversion/ConvertFolder.h"
#include "platform/VolumeFolders.h"
#include "platform/Volumes.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using Handler = std::function<void()>;

// The folder list on a system list box, drawn by the window: the root of the
// current folder's drive, each folder on the way down to the current folder,
// the current folder, then its non-hidden, non-system subfolders sorted
// ignoring case, each indented by its depth. A click or an arrow key moves
// the highlight (OnClick); a double click or Enter opens the highlighted item.
class DirectoryListBox {
public:
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    const std::string& Directory() const { return m_folder; }
    void InitDirectory(const std::string& folder) { m_folder = folder; }
    void SetVolumes(const std::vector<platform::Volume>& volumes);
    std::string Drive() const;

    // Throw IoError, leaving folder and items as they were, when the folder
    // cannot be entered or listed.
    void SetDirectory(const std::string& path);
    void SetDrive(const std::string& mountPoint);
    void Update();
    void OpenItem(int row);
    int HighlightedRow() const;

    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }
    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }

    // The list box's notifications and drawing, passed on by its window.
    void Notified(WORD code);
    void MeasureItem(MEASUREITEMSTRUCT& measure) const;
    void DrawItem(const DRAWITEMSTRUCT& draw) const;

private:
    struct Item {
        std::string path;
        int level;
    };
    void EnterDrive(const std::string& mountPoint, std::string path);
    void EnterResolved(std::string folder);
    void Rebuild(const std::vector<std::string>& subfolders);
    void AddItem(const std::string& path, const std::string& name, int level);

    HWND m_handle = nullptr;
    std::string m_folder;
    std::vector<platform::Volume> m_volumes;
    platform::VolumeFolders m_volumeFolders;
    std::vector<Item> m_items;
    Handler m_onChange;
    Handler m_onClick;
};

// The drive chooser on a system drop-down list: one item per drive, its
// letter with a colon and its label; read once.
class DriveComboBox {
public:
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    void ReadDrives();
    const std::vector<platform::Volume>& Volumes() const { return m_volumes; }
    // Selects the drive holding `folder` and signals the change.
    void SelectDriveOf(const std::string& folder);
    std::string Drive() const;

    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }
    void Notified(WORD code);

private:
    HWND m_handle = nullptr;
    std::vector<platform::Volume> m_volumes;
    bool m_drivesRead = false;
    Handler m_onChange;
};

// The file list on a system list box, in grey (the window colours it): the
// plain names of the folder's non-hidden, non-system files, sorted ignoring
// case. Viewing only: a highlight or double click goes to OnClick.
class FileListBox : public FileNameList {
public:
    void Attach(HWND control);
    HWND Handle() const { return m_handle; }

    // Throw IoError, leaving the items as they were.
    void SetDirectory(const std::string& path);
    void Update();
    void ClearHighlight();

    std::size_t Count() const override { return m_names.size(); }
    std::string Name(std::size_t index) const override { return m_names.at(index); }

    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }
    void Notified(WORD code);

private:
    void Read(const std::string& path);

    HWND m_handle = nullptr;
    std::string m_folder;
    std::vector<std::string> m_names;
    Handler m_onClick;
};
