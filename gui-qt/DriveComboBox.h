#pragma once

#include "gui/DriveList.h"

#include <QComboBox>

#include <string>
#include <vector>

// The drive chooser's control: draws gui::DriveList, which holds what the
// chooser lists and selects, and hands the user's selections to it.
class DriveComboBox : public QComboBox, private gui::DriveListView {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    gui::DriveList& Model() { return m_model; }

    void SetVolumeSource(gui::DriveList::VolumeSource source) {
        m_model.SetVolumeSource(std::move(source));
    }
    const std::vector<gui::Volume>& Volumes() const { return m_model.Volumes(); }
    // The chosen drive: the selected volume's mount point, empty when none.
    std::string Drive() const { return m_model.Drive(); }

protected:
    void showPopup() override;

private:
    void ShowDrives(const std::vector<std::string>& texts) override;
    void ShowSelection(int index) override;

    gui::DriveList m_model;
};
