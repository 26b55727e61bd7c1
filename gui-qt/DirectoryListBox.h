#pragma once

#include "platform/VolumeFolders.h"
#include "platform/Volumes.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;

// The folder list: the root of the current folder's drive (the mount point of
// the volume that holds it; "/" until the volumes are set), each folder on the
// way down to the current folder, the current folder, then its non-hidden
// subfolders sorted ignoring case; each item has its full name as tool tip.
// The current folder's item is highlighted after every rebuild. A single
// click or an arrow key only moves the highlight (OnClick); a double click or
// Enter opens the highlighted item. Never changes the process's current
// folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit DirectoryListBox(QWidget* parent = nullptr);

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

    // Opens the item at `row` as a double click or Enter does.
    void OpenItem(int row);

    // The folder that opening the item at `row` enters.
    std::string ItemPath(int row) const;

    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }
    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Enter(const std::string& path);
    void EnterDrive(const std::string& mountPoint, std::string path);
    void EnterResolved(std::string folder);
    void Rebuild(const std::vector<std::string>& subfolders);
    void AddItem(const std::string& path, const std::string& name, int level, bool open);
    void HighlightChanged(int row);

    std::string m_folder;
    std::vector<platform::Volume> m_volumes;
    platform::VolumeFolders m_volumeFolders;
    Handler m_onChange;
    Handler m_onClick;
};
