/*
 * Supplies Qt with replacement accessibility interfaces for a few widget classes. Qt calls the
 * factory with a class name and an object; the factory first fetches the interface Qt would have
 * used itself, then hands it with the widget to the replacement. A folder list gets a tree, a
 * combo box that cannot be edited gets a read-only text interface, and the other accepted widgets
 * get the plain corrected control. A flag shared by the nested calls keeps that fetch from ending
 * up in this factory again.
 */
#include "gui-qt/AccessibleControl.h"

#include "gui-qt/AccessibleFolderTree.h"
#include "gui-qt/CorrectedControl.h"
#include "gui-qt/DirectoryListBox.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

// Set while Qt's own interface is fetched from inside this factory, so that
// the fetch reaches Qt's factory.
bool g_fetchingQtsOwn = false;

// A drop-down list that cannot be edited offers its shown item as read-only
// text, which is what a screen reader reads as its value: Qt gives such a
// combo box no text at all, and its name is the label's words.
class DropDownList : public CorrectedControl, public QAccessibleTextInterface {
public:
    using CorrectedControl::CorrectedControl;

    // The cast matters: the text interface is a second base at its own address, and the caller
    // turns the void pointer straight back into that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return CorrectedControl::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override { return CorrectedControl::text(t); }

    // A negative or too large end means the end of the text, and the start is then clamped to it:
    // for "ABC", (1, -1) gives "BC" and (5, 2) gives an empty string.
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
    // Reports the whole text as a single run without attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // Read afresh on each call, so text and length follow the combo box's current item; a widget
    // that is no combo box gives an empty string.
    QString Shown() const {
        auto* combo = qobject_cast<QComboBox*>(Widget());
        return combo != nullptr ? combo->currentText() : QString();
    }
};

// Qt asks for an object's own class name and then for those of its base classes, so subclasses of
// these widgets arrive here too.
bool NeedsCorrection(const QString& className) {
    return className == QLatin1String("QComboBox") || className == QLatin1String("QListView") ||
           className == QLatin1String("DirectoryListBox") ||
           className == QLatin1String("QLineEdit");
}

} // namespace

QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object) {
    // Null makes Qt go on to its other factories. The null test on the object must come before
    // isWidgetType, which also makes the static_cast below valid.
    if (g_fetchingQtsOwn || !NeedsCorrection(className) || object == nullptr ||
        !object->isWidgetType()) {
        return nullptr;
    }
    // The query calls this factory again for the same object; without the flag it would recurse
    // without end.
    g_fetchingQtsOwn = true;
    QAccessibleInterface* qtsOwn = QAccessible::queryAccessibleInterface(object);
    g_fetchingQtsOwn = false;
    if (qtsOwn == nullptr) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (auto* folders = qobject_cast<DirectoryListBox*>(widget)) {
        return NewFolderTree(folders, qtsOwn);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && !combo->isEditable()) {
        return new DropDownList(widget, qtsOwn);
    }
    return new CorrectedControl(widget, qtsOwn);
}
