#include "gui-qt/AccessibleWindow.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

QAccessibleInterface* AccessibleWindowFactory(const QString& className, QObject* object) {
    // Qt asks for each class of the object's hierarchy, most derived first,
    // so a QDialog or QMessageBox is answered by Qt's own factory before the
    // question reaches QWidget.
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // The folder selection window has a dialog's type only so that the
    // window system takes it as the main window's (TForm2::SetOwnerWindow).
    if (widget->windowType() != Qt::Window && widget->windowType() != Qt::Dialog) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Window);
}
