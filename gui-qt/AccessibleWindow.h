#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessibility for a top-level window built on a plain QWidget (both of the
// program's windows): the role of a window, which assistive technology
// presents as a frame, where Qt would give it the role of a client area
// ("filler"). Dialogs, message boxes and pop-ups keep Qt's own roles.
// Installed with QAccessible::installFactory by the application object.
QAccessibleInterface* AccessibleWindowFactory(const QString& className, QObject* object);
