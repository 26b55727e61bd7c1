#include "gui-qt/DriveComboBox.h"

#include "gui-qt/Application.h"
#include "gui-qt/PathText.h"

namespace {
QString DriveText(const platform::Volume& volume) {
    QString text = PathText(platform::VolumeName(volume));
    if (!volume.label.empty()) {
        text += QStringLiteral(" [") + PathText(volume.label) + QLatin1Char(']');
    }
    return text;
}
} // namespace

DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent), m_volumeSource(&platform::ListVolumes) {
    setEditable(false);
    // activated comes for every selection by the user, also of the item
    // already shown; a selection made by the program does not send it.
    connect(this, &QComboBox::activated, this,
            [this](int) { TApplication::Guard([this] { Change(); }); });
}

void DriveComboBox::SetVolumeSource(VolumeSource source) {
    m_volumeSource = std::move(source);
}

void DriveComboBox::ReadDrives() {
    if (m_drivesRead) {
        return;
    }
    m_volumes = m_volumeSource();
    m_drivesRead = true;
    for (const platform::Volume& volume : m_volumes) {
        addItem(DriveText(volume));
    }
    setCurrentIndex(-1);
}

void DriveComboBox::SelectDriveOf(const std::string& folder) {
    const int index = platform::FindVolume(m_volumes, folder);
    if (index < 0) {
        return;
    }
    setCurrentIndex(index);
    Change();
}

std::string DriveComboBox::Drive() const {
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(m_volumes.size())) {
        return {};
    }
    return m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

void DriveComboBox::Change() {
    if (m_onChange) {
        m_onChange();
    }
}
