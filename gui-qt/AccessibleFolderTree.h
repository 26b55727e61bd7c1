#pragma once

class DirectoryListBox;
class QAccessibleInterface;

// The folder list as assistive technology reads it: a tree, whose items are
// expandable, expanded while open, and tell their level in the description
// (see AccessibleFolderTree.cpp). `qtsOwn` is Qt's own interface of the list,
// which the tree wraps; Qt's cache owns both.
QAccessibleInterface* NewFolderTree(DirectoryListBox* list, QAccessibleInterface* qtsOwn);

// Tells the tree of `list`, if assistive technology has asked for one, that
// the list's items were rebuilt: the tree's items are made anew, so that
// the focus on the current folder's item after a folder is opened is the
// focus on a new object, which a screen reader announces.
void FolderTreeRebuilt(const DirectoryListBox& list);
