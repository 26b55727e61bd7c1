#pragma once

#include "gui/FolderList.h"

#include <QListWidget>

#include <string>
#include <vector>

class QKeyEvent;

// The folder list's control: draws gui::FolderList (its items indented by
// depth, each with its full name as tool tip) and hands the user's input to
// it. A single click or an arrow key only moves the highlight; a double click
// or Enter opens the highlighted item.
class DirectoryListBox : public QListWidget, private gui::FolderListView {
    Q_OBJECT

public:
    // An item's data: true for an open folder (the root, a folder on the
    // way down, the current folder), which a screen reader calls expanded.
    static constexpr int kOpenRole = Qt::UserRole + 1;

    explicit DirectoryListBox(QWidget* parent = nullptr);

    gui::FolderList& Model() { return m_model; }

    // The current folder: absolute, no trailing separator except for the
    // root; empty before one is set.
    const std::string& Directory() const { return m_model.Directory(); }

    // Enters `path` (gui::FolderList::SetDirectory). Throws IoError.
    void SetDirectory(const std::string& path) { m_model.SetDirectory(path); }

    // Opens the item at `row` as a double click or Enter does.
    void OpenItem(int row) { m_model.OpenItem(row); }

    // The folder that opening the item at `row` enters.
    std::string ItemPath(int row) const { return m_model.ItemPath(row); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowFolders(const std::vector<gui::FolderItem>& items, int currentRow) override;
    void HighlightChanged(int row);

    gui::FolderList m_model;
};
