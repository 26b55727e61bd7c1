#pragma once

#include "platform/VolumeFolders.h"
#include "platform/Volumes.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

// The path of `name` in `folder`, as the windows show it.
std::string PathInFolder(const std::string& folder, const std::string& name);

// One item of the folder list.
struct FolderItem {
    std::string path; // the folder that opening the item enters
    std::string name; // the text shown: the root's path, otherwise a plain name
    int level;        // depth below the root (0: the root), for the indent
    bool open;        // the root, a folder on the way down or the current folder
};

// What a front end's folder list control draws.
class FolderListView {
public:
    virtual ~FolderListView() = default;
    // The items after a rebuild, with `currentRow` (the current folder's
    // item; -1 when there are none) highlighted. Drawing them signals no
    // click.
    virtual void ShowFolders(const std::vector<FolderItem>& items, int currentRow) = 0;
};

// The folder list: the root of the current folder's drive (the mount point of
// the volume that holds it; the path up to its first separator until the
// volumes are set), each folder on the way down to the current folder, the
// current folder, then its non-hidden subfolders sorted ignoring case. The
// current folder's item is highlighted after every rebuild. Moving the
// highlight only signals OnClick; a double click or Enter opens the
// highlighted item (OpenItem). Never changes the process's current folder.
class FolderList {
public:
    using Handler = std::function<void()>;

    void SetView(FolderListView* view) { m_view = view; }

    // The current folder: absolute, no trailing separator except for the
    // root; empty before one is set.
    const std::string& Directory() const { return m_folder; }

    // Takes `folder` as current folder without reading or signalling
    // anything (creation: the start-up folder). The next Update builds it.
    void InitDirectory(const std::string& folder);

    // The volumes that drives are chosen from (the drive chooser's list). The
    // current folder is recorded as its volume's current folder.
    void SetVolumes(const std::vector<platform::Volume>& volumes);

    // The mount point of the volume holding the current folder, empty when
    // no listed volume holds it.
    std::string Drive() const;

    // Enters `path`: nothing happens when it is the current folder; otherwise
    // the current folder becomes the resolved path, the items are rebuilt and
    // OnChange runs. Throws IoError (nothing changed) when the folder cannot
    // be entered or listed.
    void SetDirectory(const std::string& path);

    // Enters the volume at `mountPoint` at its own current folder, unless it
    // is the current folder's volume already and that folder is still there.
    // Where the volume's current folder has gone, the nearest folder above it
    // that is still there is entered instead, at worst the mount point.
    // Throws IoError as SetDirectory when even that cannot be entered.
    void SetDrive(const std::string& mountPoint);

    // Rebuilds the items from disk, highlights the current folder and runs
    // OnChange, also when nothing changed. Throws IoError (items kept).
    void Update();

    // Opens the item at `row` as a double click or Enter does; a row outside
    // the items does nothing.
    void OpenItem(int row);

    // The folder that opening the item at `row` enters; empty outside the
    // items.
    std::string ItemPath(int row) const;

    const std::vector<FolderItem>& Items() const { return m_items; }

    // The user moved the highlight (mouse or arrow keys): signals OnClick.
    void Click();

    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }
    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }

private:
    void Enter(const std::string& path);
    void EnterDrive(const std::string& mountPoint, std::string path);
    void EnterResolved(std::string folder);
    void Rebuild(const std::vector<std::string>& subfolders);
    void Changed();

    FolderListView* m_view = nullptr;
    std::string m_folder;
    std::vector<platform::Volume> m_volumes;
    platform::VolumeFolders m_volumeFolders;
    std::vector<FolderItem> m_items;
    Handler m_onChange;
    Handler m_onClick;
};

} // namespace gui
