#include "gui-qt/DriveComboBox.h"

#include "gui-qt/Application.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/PathText.h"

#include <QAbstractItemView>

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    m_model.SetView(this);
    // activated comes for every selection by the user, also of the item
    // already shown; a selection made by the program does not send it.
    connect(this, &QComboBox::activated, this,
            [this](int index) { TApplication::Guard([this, index] { m_model.Select(index); }); });
}

// The open list is a window of its own, drawn with the desktop's palette
// rather than this window's: its highlighted drive must read there too.
void DriveComboBox::showPopup() {
    view()->setPalette(ReadableHighlight(view()->palette()));
    QComboBox::showPopup();
}

void DriveComboBox::ShowDrives(const std::vector<std::string>& texts) {
    clear();
    for (const std::string& text : texts) {
        addItem(PathText(text));
    }
    setCurrentIndex(-1);
}

void DriveComboBox::ShowSelection(int index) {
    setCurrentIndex(index);
}
