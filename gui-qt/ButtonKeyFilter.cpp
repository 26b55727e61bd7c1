#include "gui-qt/ButtonKeyFilter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
bool IsEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}
} // namespace

bool ButtonKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr || !IsEnterKey(key)) {
        return false;
    }
    if (key.isAutoRepeat()) {
        return true;
    }
    // With Shift, Ctrl or Alt it is another key: the button's own rules apply.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    button->click();
    return true;
}
