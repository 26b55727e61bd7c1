/*
 * Wraps the accessible interface that Qt made for a widget and forwards queries to it, stepping in
 * for the name, the state and the relations. Each answer is worked out anew from Qt's interface
 * and the live widget, so a changed name or buddy shows at the next query. Derived kinds override
 * further methods and reach Qt's answers through QtsOwn().
 */
#pragma once

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// Qt's own interface of a control with the corrections that
// AccessibleControl.h lists for every kind; everything else is passed
// through, the text, table and action interfaces included. The kinds with
// more to correct derive from it.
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
    // The pointer handed out belongs to Qt's interface, so calls made through it bypass the
    // overrides here. A derived kind withholds an interface by returning null for its type, as
    // FolderTree does for the table.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return m_qtsOwn->interface_cast(type);
    }

    // Only the name is replaced, and only when one was set on the widget; an empty one leaves Qt's
    // choice.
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
        // A query for other relations, or a widget without a parent, has no label to look for.
        if (!(match & QAccessible::Label) || !m_widget || m_widget->parentWidget() == nullptr) {
            return relations;
        }
        // A label relation that Qt already reports is kept as it is, so the same label is not
        // listed twice.
        for (const auto& relation : relations) {
            if (relation.second & QAccessible::Label) {
                return relations;
            }
        }
        // Only labels that share the widget's direct parent are searched; a buddy label inside
        // another container is not found. Each match is added, should several labels name the
        // widget.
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
    // Becomes null when the widget is destroyed, which can happen while this interface still
    // exists, hence the checks before each use.
    QPointer<QWidget> m_widget;
    // Qt's cache owns it, under the same widget, and deletes it at its end.
    QAccessibleInterface* m_qtsOwn;
};
