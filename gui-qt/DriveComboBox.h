#pragma once

#include "platform/Volumes.h"

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

// The drive chooser: a drop-down list, not editable, of the mounted volumes,
// each shown by its mount point and, where it has one, its label. The list is
// read once (ReadDrives); volumes mounted later are not offered and volumes
// that vanish stay listed.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    using VolumeSource = std::function<std::vector<platform::Volume>()>;
    using Handler = std::function<void()>;

    explicit DriveComboBox(QWidget* parent = nullptr);

    // Where ReadDrives takes the volumes from: the system's list unless a test
    // replaces it.
    void SetVolumeSource(VolumeSource source);

    // Reads the drive list (once; later calls do nothing). Selects nothing.
    void ReadDrives();
    const std::vector<platform::Volume>& Volumes() const { return m_volumes; }

    // Selects the volume that holds `folder` and signals the change, as a
    // user's selection does. Does nothing when no listed volume holds it.
    void SelectDriveOf(const std::string& folder);

    // The chosen drive: the selected volume's mount point, empty when none.
    std::string Drive() const;

    // OnChange: the user selected an item (also the one already shown) with
    // the mouse or the keys, or SelectDriveOf selected one. Failures of the
    // handler leave it; a user's selection shows them in the error display.
    void SetOnChange(Handler handler) { m_onChange = std::move(handler); }

private:
    void Change();

    VolumeSource m_volumeSource;
    std::vector<platform::Volume> m_volumes;
    bool m_drivesRead = false;
    Handler m_onChange;
};
