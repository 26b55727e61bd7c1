#pragma once

#include "conversion/ConvertFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

// The run's list of names, as the front ends see it.
using FileNameList = conversion::FileNameList;

// What a front end's file list control draws.
class FileListView {
public:
    virtual ~FileListView() = default;
    // The items after a reading, in order, nothing highlighted. Drawing them
    // signals no click.
    virtual void ShowFiles(const std::vector<std::string>& names) = 0;
    // No item is current or selected any more; signals no click.
    virtual void ClearHighlight() = 0;
};

// The file list: the plain names of the regular, non-hidden files of its
// folder, sorted ignoring case by the user's locale. It is also the run's
// file name list: Count and Name read the items as they stand.
class FileList : public conversion::FileNameList {
public:
    using Handler = std::function<void()>;

    void SetView(FileListView* view) { m_view = view; }

    // The folder whose files the list holds; empty before one is set.
    const std::string& Directory() const { return m_folder; }

    // Lists `path` unless it is the list's folder already (then nothing is
    // read). Throws IoError (folder and items kept) when it cannot be
    // entered or listed.
    void SetDirectory(const std::string& path);

    // Reads the list's folder again from disk. Throws IoError (items kept).
    void Update();

    std::size_t Count() const override { return m_names.size(); }
    std::string Name(std::size_t index) const override { return m_names.at(index); }
    const std::vector<std::string>& Names() const { return m_names; }

    // The user highlighted an item (mouse or keys) or double-clicked one,
    // and the control's own handling of that input has finished: signals
    // OnClick.
    void Click();
    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }

    // Removes the highlight: no item is current or selected.
    void ClearHighlight();

private:
    void Read(const std::string& path);

    FileListView* m_view = nullptr;
    std::string m_folder;
    std::vector<std::string> m_names;
    Handler m_onClick;
};

} // namespace gui
