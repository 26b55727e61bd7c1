#include "gui-qt/AccessibleFolderTree.h"

#include "gui-qt/CorrectedControl.h"
#include "gui-qt/DirectoryListBox.h"

#include <QAccessible>
#include <QHash>
#include <QListWidget>
#include <QPointer>

#include <vector>

namespace {

class FolderTree;

// One folder of the folder list as an item of a tree: Qt's own item of the
// list, whose role says list item only, with the role of a tree item,
// expandable, and expanded when it is open (the root, a folder on the way
// down, the current folder). Its description tells its level.
class FolderTreeItem : public QAccessibleInterface {
public:
    FolderTreeItem(const FolderTree& tree, int row) : m_tree(tree), m_row(row) {}

    bool isValid() const override { return QtsOwn() != nullptr && QtsOwn()->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        QAccessibleInterface* own = QtsOwn();
        return own != nullptr ? own->text(t) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QAccessibleInterface* own = QtsOwn();
        return own != nullptr ? own->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }

private:
    QAccessibleInterface* QtsOwn() const;

    const FolderTree& m_tree;
    int m_row;
};

// The folder list as a tree (Qt has it a flat list): its items are
// FolderTreeItems, one for each row, given out for the row that Qt's own
// item has, so that Qt's events for a row (focus, selection) reach the tree
// item. Each rebuild of the list makes new items (FolderTreeRebuilt), as Qt
// makes new ones of its own: the current folder's item after a folder is
// opened is another object than the item that was opened, and a screen
// reader announces the focus that lands on it. The list's table interface is
// left out: its cells are Qt's list items.
class FolderTree : public CorrectedControl {
public:
    FolderTree(DirectoryListBox* list, QAccessibleInterface* qtsOwn)
        : CorrectedControl(list, qtsOwn), m_list(list) {
        Trees().insert(list, this);
    }
    ~FolderTree() override {
        if (Trees().value(m_key) == this) {
            Trees().remove(m_key);
        }
        DropItems();
    }

    // The tree of `list`, if one was made.
    static FolderTree* Of(const DirectoryListBox* list) { return Trees().value(list, nullptr); }

    // The list was rebuilt: its items are made anew, and Qt's own list,
    // which learns of its rows' changes through its table interface (which
    // the tree does not offer), forgets the items it had.
    void Rebuilt() {
        DropItems();
        if (QAccessibleTableInterface* table = QtsOwn()->tableInterface()) {
            QAccessibleTableModelChangeEvent reset(m_list,
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            table->modelChange(&reset);
        }
    }

    QAccessible::Role role() const override { return QAccessible::Tree; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? nullptr
                                                   : CorrectedControl::interface_cast(type);
    }
    int childCount() const override { return m_list ? m_list->count() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (static_cast<int>(m_itemIds.size()) <= index) {
            auto* item = new FolderTreeItem(*this, static_cast<int>(m_itemIds.size()));
            m_itemIds.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_itemIds[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < m_itemIds.size() && static_cast<int>(i) < childCount(); ++i) {
            if (QAccessible::accessibleInterface(m_itemIds[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        return m_list && m_list->hasFocus() ? child(m_list->currentRow()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!m_list) {
            return nullptr;
        }
        const QPoint at = m_list->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = m_list->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    // Qt's own item of the list at `row`.
    QAccessibleInterface* QtsOwnItem(int row) const {
        return row < childCount() ? QtsOwn()->child(row) : nullptr;
    }
    const QListWidget* List() const { return m_list; }

private:
    void DropItems() const {
        for (const QAccessible::Id id : m_itemIds) {
            QAccessible::deleteAccessibleInterface(id);
        }
        m_itemIds.clear();
    }

    static QHash<const DirectoryListBox*, FolderTree*>& Trees() {
        static QHash<const DirectoryListBox*, FolderTree*> trees;
        return trees;
    }

    QPointer<DirectoryListBox> m_list;
    const DirectoryListBox* m_key = m_list.data();
    mutable std::vector<QAccessible::Id> m_itemIds;
};

QAccessibleInterface* FolderTreeItem::QtsOwn() const {
    return m_tree.QtsOwnItem(m_row);
}

QWindow* FolderTreeItem::window() const {
    QAccessibleInterface* own = QtsOwn();
    return own != nullptr ? own->window() : nullptr;
}

QAccessibleInterface* FolderTreeItem::parent() const {
    return const_cast<FolderTree*>(&m_tree);
}

QAccessible::State FolderTreeItem::state() const {
    QAccessibleInterface* own = QtsOwn();
    QAccessible::State state = own != nullptr ? own->state() : QAccessible::State();
    const QListWidget* list = m_tree.List();
    const QListWidgetItem* item = list != nullptr ? list->item(m_row) : nullptr;
    state.expandable = true;
    state.expanded = item != nullptr && item->data(DirectoryListBox::kOpenRole).toBool();
    state.collapsed = !state.expanded;
    return state;
}

} // namespace

QAccessibleInterface* NewFolderTree(DirectoryListBox* list, QAccessibleInterface* qtsOwn) {
    return new FolderTree(list, qtsOwn);
}

void FolderTreeRebuilt(const DirectoryListBox& list) {
    if (FolderTree* tree = FolderTree::Of(&list)) {
        tree->Rebuilt();
    }
}
