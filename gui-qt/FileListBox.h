#pragma once

#include "gui/FileList.h"

#include <QListWidget>

#include <string>
#include <vector>

class QKeyEvent;
class QMouseEvent;

// The file list's control: draws gui::FileList (the names it holds, which
// are also the run's file name list) in grey, without pictures, and hands
// the user's highlighting to it.
class FileListBox : public QListWidget, private gui::FileListView {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    gui::FileList& Model() { return m_model; }

    // The folder whose files the list holds; empty before one is set.
    const std::string& Directory() const { return m_model.Directory(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowFiles(const std::vector<std::string>& names) override;
    void ClearHighlight() override;
    void NotifyIfHighlighted();
    void Click();

    gui::FileList m_model;
};
