#pragma once

#include "platform/Volumes.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

// A drive as the front ends draw it.
using Volume = platform::Volume;

// What a front end's drive chooser control draws.
class DriveListView {
public:
    virtual ~DriveListView() = default;
    // The items, in order, each as the chooser shows it; nothing selected.
    virtual void ShowDrives(const std::vector<std::string>& texts) = 0;
    // The selected item (-1: none).
    virtual void ShowSelection(int index) = 0;
};

// The drive chooser: a drop-down list, not editable, of the mounted volumes,
// each shown by its name and, where it has one, its label in brackets. The
// list is read once (ReadDrives); volumes mounted later are not offered and
// volumes that vanish stay listed.
class DriveList {
public:
    using VolumeSource = std::function<std::vector<platform::Volume>()>;
    using Handler = std::function<void()>;

    DriveList();

    void SetView(DriveListView* view) { m_view = view; }

    // Where ReadDrives takes the volumes from: the system's list unless a
    // test replaces it.
    void SetVolumeSource(VolumeSource source);

    // Reads the drive list (once; later calls do nothing). Selects nothing.
    void ReadDrives();
    const std::vector<platform::Volume>& Volumes() const { return m_volumes; }

    // The text of a volume's item: "c: [SYSTEM]", "/media/stick [STICK]", "/".
    static std::string DriveText(const platform::Volume& volume);

    // Selects the volume that holds `folder` and signals the change, as a
    // user's selection does. Does nothing when no listed volume holds it.
    void SelectDriveOf(const std::string& folder);

    // The user selected the item at `index` (also the one already shown),
    // with the mouse or the keys: it is selected and the change signalled.
    // An index outside the list selects nothing and signals nothing.
    void Select(int index);

    // The chosen drive: the selected volume's mount point, empty when none.
    std::string Drive() const;
    int Selection() const { return m_selected; }

    // OnChange: signalled by Select and SelectDriveOf; its failures leave
    // them.
    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }

private:
    void Change(int index);

    DriveListView* m_view = nullptr;
    VolumeSource m_volumeSource;
    std::vector<platform::Volume> m_volumes;
    bool m_drivesRead = false;
    int m_selected = -1;
    Handler m_onChange;
};

} // namespace gui
