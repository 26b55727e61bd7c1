#pragma once

class DirectoryListBox;
class QAccessibleInterface;

// The folder list as assistive technology reads it: a tree, whose items are
// expandable, expanded while open, and tell their level in the description
// (see AccessibleFolderTree.cpp). `qtsOwn` is Qt's own interface of the list,
// which the tree wraps; Qt's cache owns both.
QAccessibleInterface* NewFolderTree(DirectoryListBox* list, QAccessibleInterface* qtsOwn);
