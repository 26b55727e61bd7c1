#include "gui-qt/FileListBox.h"

#include "gui-qt/Application.h"
#include "gui-qt/Contrast.h"
#include "gui-qt/PathText.h"
#include "gui/WindowTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemHeight = 13;

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kItemHeight);
        return size;
    }
};

} // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    // Greyed text, halfway between text and background (black on white gives
    // the classic grey text colour): the list is for viewing only. Halfway
    // reads at about 4:1 only, so the grey moves towards the text's side
    // until it reads.
    QPalette greyed = palette();
    const QColor text = greyed.color(QPalette::Active, QPalette::Text);
    const QColor base = greyed.color(QPalette::Active, QPalette::Base);
    const QColor halfway((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                         (text.blue() + base.blue()) / 2);
    const QColor grey = ReadableOn(halfway, base, kChosenTextContrast);
    greyed.setColor(QPalette::Active, QPalette::Text, grey);
    greyed.setColor(QPalette::Inactive, QPalette::Text, grey);
    setPalette(greyed);
    m_model.SetView(this);
}

void FileListBox::ShowFiles(const std::vector<std::string>& names) {
    const QSignalBlocker quiet(this);
    clear();
    for (const std::string& name : names) {
        addItem(PathText(name));
    }
    // A screen reader learns that the list changed, and what it holds now.
    const qsizetype count = static_cast<qsizetype>(names.size());
    setAccessibleDescription(count == 0   ? QString::fromUtf8(gui::kNoFilesDescription)
                             : count == 1 ? QString::fromUtf8(gui::kOneFileDescription)
                                          : QString::number(count) +
                                                QString::fromUtf8(gui::kFilesDescriptionSuffix));
}

void FileListBox::ClearHighlight() {
    const QSignalBlocker quiet(this);
    setCurrentRow(-1);
    clearSelection();
}

// The view's own handling of the input comes first: it sets the highlight,
// which the handler may then take away again.
void FileListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    NotifyIfHighlighted();
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (itemAt(event->position().toPoint()) != nullptr) {
        Click();
    }
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    NotifyIfHighlighted();
}

void FileListBox::NotifyIfHighlighted() {
    if (currentRow() >= 0 || !selectedItems().isEmpty()) {
        Click();
    }
}

void FileListBox::Click() {
    TApplication::Guard([this] { m_model.Click(); });
}
