/*
 * Puts a thin wrapper around Qt's accessibility interface for a few widget classes and adjusts its
 * name, state and relations. Qt calls the factory with a class name; the factory asks Qt again for
 * the same object, with a flag set that makes it decline the nested call, and wraps the answer.
 * The wrapper keeps no copies: each call goes to Qt's interface at that moment, and the
 * adjustments are made on what it returns.
 */
#include "gui-qt/AccessibleControl.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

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
        // Only the name is replaced, and only while the widget lives and has an accessible name;
        // an empty one falls back to Qt's text.
        if (t == QAccessible::Name && m_widget && !m_widget->accessibleName().isEmpty()) {
            return m_widget->accessibleName();
        }
        return m_qtsOwn->text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = m_qtsOwn->state();
        // Changes the local copy only, so Qt's interface still reports both flags.
        if (state.readOnly) {
            state.editable = false;
        }
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto relations = m_qtsOwn->relations(match);
        // match is a set of flags: a caller that did not ask for labels gets Qt's list as it is,
        // as does a widget without a parent, which has no siblings to search.
        if (!(match & QAccessible::Label) || !m_widget || m_widget->parentWidget() == nullptr) {
            return relations;
        }
        // A label relation already reported by Qt ends the work, so the same label is not listed
        // twice.
        for (const auto& relation : relations) {
            if (relation.second & QAccessible::Label) {
                return relations;
            }
        }
        // Only labels that share the widget's parent are looked at; a buddy label nested in
        // another container is not found.
        for (QLabel* label : m_widget->parentWidget()->findChildren<QLabel*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == m_widget) {
                relations.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
            }
        }
        return relations;
    }

private:
    // Turns null when the widget is destroyed, which is why the methods test it before use.
    QPointer<QWidget> m_widget;
    // Qt's cache owns it, under the same widget, and deletes it at its end.
    QAccessibleInterface* m_qtsOwn;
};

// Compares the exact name, not inheritance: a subclass matches only when Qt goes on to ask about
// its base class.
bool NeedsCorrection(const QString& className) {
    return className == QLatin1String("QComboBox") ||
           className == QLatin1String("QListView") ||
           className == QLatin1String("QLineEdit");
}

} // namespace

QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object) {
    if (g_fetchingQtsOwn || !NeedsCorrection(className) || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    // Must be set before the query and cleared straight after: without it the query would come
    // back to this factory and recurse without end, and left set it would turn every later control
    // away.
    g_fetchingQtsOwn = true;
    QAccessibleInterface* qtsOwn = QAccessible::queryAccessibleInterface(object);
    g_fetchingQtsOwn = false;
    if (qtsOwn == nullptr) {
        return nullptr;
    }
    return new CorrectedControl(static_cast<QWidget*>(object), qtsOwn);
}
