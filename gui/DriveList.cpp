/*
 * Keeps the volumes from a replaceable source and the index of the chosen one, and passes both to
 * the view. Select and SelectDriveOf check their index, then meet in Change, which stores, draws
 * and signals. ReadDrives comes first: before it the list is empty and Select accepts no index.
 */
#include "gui/DriveList.h"

namespace gui {

DriveList::DriveList() : m_volumeSource(&platform::ListVolumes) {}

void DriveList::SetVolumeSource(VolumeSource source) {
    m_volumeSource = std::move(source);
}

void DriveList::ReadDrives() {
    if (m_drivesRead) {
        return;
    }
    m_volumes = m_volumeSource();
    // Set only once the source has returned, so a source that throws is asked again at the next
    // call.
    m_drivesRead = true;
    m_selected = -1;
    if (m_view != nullptr) {
        std::vector<std::string> texts;
        texts.reserve(m_volumes.size());
        for (const platform::Volume& volume : m_volumes) {
            texts.push_back(DriveText(volume));
        }
        m_view->ShowDrives(texts);
    }
}

std::string DriveList::DriveText(const platform::Volume& volume) {
    std::string text = platform::VolumeName(volume);
    if (!volume.label.empty()) {
        text += " [" + volume.label + "]";
    }
    return text;
}

void DriveList::SelectDriveOf(const std::string& folder) {
    const int index = platform::FindVolume(m_volumes, folder);
    if (index >= 0) {
        Change(index);
    }
}

void DriveList::Select(int index) {
    if (index >= 0 && index < static_cast<int>(m_volumes.size())) {
        Change(index);
    }
}

std::string DriveList::Drive() const {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_volumes.size())) {
        return {};
    }
    return m_volumes[static_cast<std::size_t>(m_selected)].mountPoint;
}

void DriveList::Change(int index) {
    // Stored before the handler runs, so a handler calling Drive gets the new mount point.
    m_selected = index;
    if (m_view != nullptr) {
        m_view->ShowSelection(index);
    }
    if (m_onChange) {
        m_onChange();
    }
}

} // namespace gui
