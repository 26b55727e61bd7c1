#pragma once

#include "conversion/ConvertFolder.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;
class QMouseEvent;

// The file list: the plain names of the regular, non-hidden files of its
// folder, sorted ignoring case by the user's locale, in grey, without
// pictures. It is also the run's file name list: Count and Name read the
// items as they stand.
class FileListBox : public QListWidget, public FileNameList {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit FileListBox(QWidget* parent = nullptr);

    // The folder whose files the list holds; empty before one is set.
    const std::string& Directory() const { return m_folder; }

    // Lists `path` unless it is the list's folder already (then nothing is
    // read). Throws IoError (folder and items kept) when it cannot be
    // entered or listed.
    void SetDirectory(const std::string& path);

    // Reads the list's folder again from disk. Throws IoError (items kept).
    void Update();

    std::size_t Count() const override { return m_names.size(); }
    std::string Name(std::size_t index) const override { return m_names.at(index); }

    // OnClick: the user highlighted an item (mouse or keys) or double-clicked
    // one; the list's own handling of that input has finished when it runs.
    void SetOnClick(Handler handler) { m_onClick = std::move(handler); }

    // Removes the highlight: no item is current or selected.
    void ClearHighlight();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Read(const std::string& path);
    void NotifyIfHighlighted();
    void Click();

    std::string m_folder;
    std::vector<std::string> m_names;
    Handler m_onClick;
};
