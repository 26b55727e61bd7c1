#include "gui-qt/AccessibleControl.h"

#include "gui-qt/DirectoryListBox.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Set while Qt's own interface is fetched from inside this factory, so that
// the fetch reaches Qt's factory.
bool g_fetchingQtsOwn = false;

// Qt's own interface with the three corrections; everything else is passed
// through, the text, table and action interfaces included.
class CorrectedControl : public QAccessibleInterface {
public:
    CorrectedControl(QWidget* widget, QAccessibleInterface* qtsOwn)
        : m_widget(widget), m_qtsOwn(qtsOwn) {}

    bool isValid() const override { return m_qtsOwn->isValid(); }
    QObject* object() const override { return m_qtsOwn->object(); }
    QWindow* window() const override { return m_qtsOwn->window(); }
    QAccessibleInterface* focusChild() const override { return m_qtsOwn->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_qtsOwn->childAt(x, y); }
    QAccessibleInterface* parent() const override { return m_qtsOwn->parent(); }
    QAccessibleInterface* child(int index) const override { return m_qtsOwn->child(index); }
    int childCount() const override { return m_qtsOwn->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return m_qtsOwn->indexOfChild(child);
    }
    void setText(QAccessible::Text t, const QString& text) override { m_qtsOwn->setText(t, text); }
    QRect rect() const override { return m_qtsOwn->rect(); }
    QAccessible::Role role() const override { return m_qtsOwn->role(); }
    QColor foregroundColor() const override { return m_qtsOwn->foregroundColor(); }
    QColor backgroundColor() const override { return m_qtsOwn->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return m_qtsOwn->interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && m_widget && !m_widget->accessibleName().isEmpty()) {
            return m_widget->accessibleName();
        }
        return m_qtsOwn->text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = m_qtsOwn->state();
        if (state.readOnly) {
            state.editable = false;
        }
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = m_qtsOwn->relations(match);
        if (!(match & QAccessible::Label) || !m_widget || m_widget->parentWidget() == nullptr) {
            return relations;
        }
        for (const auto& relation : relations) {
            if (relation.second & QAccessible::Label) {
                return relations;
            }
        }
        for (QLabel* label : m_widget->parentWidget()->findChildren<QLabel*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == m_widget) {
                relations.append(
                    {QAccessible::queryAccessibleInterface(label), QAccessible::Label});
            }
        }
        return relations;
    }

protected:
    QWidget* Widget() const { return m_widget; }
    QAccessibleInterface* QtsOwn() const { return m_qtsOwn; }

private:
    QPointer<QWidget> m_widget;
    // Qt's cache owns it, under the same widget, and deletes it at its end.
    QAccessibleInterface* m_qtsOwn;
};

// A drop-down list that cannot be edited offers its shown item as read-only
// text, which is what a screen reader reads as its value: Qt gives such a
// combo box no text at all, and its name is the label's words.
class DropDownList : public CorrectedControl, public QAccessibleTextInterface {
public:
    using CorrectedControl::CorrectedControl;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return CorrectedControl::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override { return CorrectedControl::text(t); }

    QString text(int startOffset, int endOffset) const override {
        const QString shown = Shown();
        if (endOffset < 0 || endOffset > shown.size()) {
            endOffset = static_cast<int>(shown.size());
        }
        startOffset = std::clamp(startOffset, 0, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString Shown() const {
        auto* combo = qobject_cast<QComboBox*>(Widget());
        return combo != nullptr ? combo->currentText() : QString();
    }
};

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
// item. Each rebuild of the list makes new items, as Qt makes new ones of its
// own: the current folder's item after a folder is opened is another object
// than the item that was opened, and a screen reader announces the focus
// that lands on it. The list's table interface is left out: its cells are
// Qt's list items.
class FolderTree : public CorrectedControl {
public:
    FolderTree(DirectoryListBox* list, QAccessibleInterface* qtsOwn)
        : CorrectedControl(list, qtsOwn), m_list(list), m_rebuild(list->Rebuilds()) {}
    ~FolderTree() override { DropItems(); }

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
        if (m_list->Rebuilds() != m_rebuild) {
            DropItems();
            m_rebuild = m_list->Rebuilds();
        }
        while (static_cast<int>(m_itemIds.size()) <= index) {
            auto* item = new FolderTreeItem(*this, static_cast<int>(m_itemIds.size()));
            m_itemIds.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_itemIds[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (m_list && m_list->Rebuilds() != m_rebuild) {
            return -1;
        }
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

    QPointer<DirectoryListBox> m_list;
    mutable int m_rebuild;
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

bool NeedsCorrection(const QString& className) {
    return className == QLatin1String("QComboBox") || className == QLatin1String("QListView") ||
           className == QLatin1String("DirectoryListBox") ||
           className == QLatin1String("QLineEdit");
}

} // namespace

QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object) {
    if (g_fetchingQtsOwn || !NeedsCorrection(className) || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    g_fetchingQtsOwn = true;
    QAccessibleInterface* qtsOwn = QAccessible::queryAccessibleInterface(object);
    g_fetchingQtsOwn = false;
    if (qtsOwn == nullptr) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (auto* folders = qobject_cast<DirectoryListBox*>(widget)) {
        return new FolderTree(folders, qtsOwn);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && !combo->isEditable()) {
        return new DropDownList(widget, qtsOwn);
    }
    return new CorrectedControl(widget, qtsOwn);
}
