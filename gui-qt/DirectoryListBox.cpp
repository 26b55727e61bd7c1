#include "gui-qt/DirectoryListBox.h"

#include "gui-qt/AccessibleFolderTree.h"
#include "gui-qt/Application.h"
#include "gui-qt/PathText.h"

#include <QIcon>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kItemHeight = 16;
constexpr int kIndent = 8;
constexpr int kLevelRole = Qt::UserRole;
// The list shows depth by indentation; its accessible tree (see
// AccessibleControl) has each item's level in the description ("level 2 of
// 3"), counted from the root as 1, which a screen reader reads with it.
constexpr const char* kLevelDescription = "level %1 of %2";

// Draws each item indented by its depth below the root, at the list's fixed
// item height.
class FolderItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(indented.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(size.width() + Indent(index));
        size.setHeight(kItemHeight);
        return size;
    }

private:
    static int Indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kIndent; }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FolderItemDelegate(this));
    setIconSize(QSize(kItemHeight - 2, kItemHeight - 2));
    m_model.SetView(this);
    // Only the user moves the highlight while signals are on: a rebuild
    // highlights the current folder with them blocked.
    connect(this, &QListWidget::currentRowChanged, this, &DirectoryListBox::HighlightChanged);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        TApplication::Guard([this, row = index.row()] { OpenItem(row); });
    });
}

void DirectoryListBox::ShowFolders(const std::vector<gui::FolderItem>& items, int currentRow) {
    const QSignalBlocker quiet(this);
    clear();
    int levels = 0;
    for (const gui::FolderItem& folder : items) {
        levels = std::max(levels, folder.level + 1);
    }
    // Asked once: each asking loads the icon anew.
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const gui::FolderItem& folder : items) {
        auto* entry =
            new QListWidgetItem(folder.open ? openIcon : closedIcon, PathText(folder.name), this);
        // The list cuts a long name short; the tool tip shows it whole.
        entry->setToolTip(PathTip(folder.name));
        entry->setData(kLevelRole, folder.level);
        entry->setData(kOpenRole, folder.open);
        entry->setData(Qt::AccessibleDescriptionRole,
                       QString::fromLatin1(kLevelDescription).arg(folder.level + 1).arg(levels));
    }
    FolderTreeRebuilt(*this);
    if (currentRow >= 0) {
        setCurrentRow(currentRow);
    }
}

void DirectoryListBox::HighlightChanged(int row) {
    if (row >= 0) {
        TApplication::Guard([this] { m_model.Click(); });
    }
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TApplication::Guard([this] { OpenItem(currentRow()); });
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
