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
    if (widget->windowType() != Qt::Window) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Window);
}
