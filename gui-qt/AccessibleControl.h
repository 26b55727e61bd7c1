#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessibility for the lists, combo boxes and line edits: Qt's own
// interface, with the things that Qt's AT-SPI bridge would otherwise pass
// on wrongly for a screen reader:
// - a combo box given an accessible name is named by it (Qt names a combo by
//   its value on Linux, "/" for the drive chooser);
// - a list whose buddy label names it says so by a labelled-by relation, as
//   every other labelled control does (Qt's lists report no relations);
// - a combo box that cannot be edited offers its shown item as read-only
//   text, its value for a screen reader (Qt offers none once it is named);
// - the folder list is a tree (AccessibleFolderTree.h), where Qt has a flat
//   list;
// - a read-only line edit is not editable as well (Qt reports both, and a
//   screen reader then does not call the field read-only).
// Installed with QAccessible::installFactory by the application object,
// after the factory of Qt's own widgets.
QAccessibleInterface* AccessibleControlFactory(const QString& className, QObject* object);
