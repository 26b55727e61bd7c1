#pragma once

#include "gui-qt/DirectoryListBox.h"
#include "gui-qt/DriveComboBox.h"
#include "gui-qt/FileListBox.h"
#include "gui/FolderWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>

class QCloseEvent;

// The folder selection window: a drive chooser, a folder list, the current
// folder's files, a path field, "Select" and "Abort", drawn for the window
// logic gui::FolderWindow, which holds its handlers. Every handler that input
// reaches runs through TApplication::Guard, so a failure (IoError for a
// folder or drive that cannot be entered) ends that handler, is shown by the
// error display and leaves the window usable.
class TForm2 : public QWidget, private gui::FolderWindowView {
    Q_OBJECT

public:
    // A top-level window; `parent` stays nullptr in the program.
    explicit TForm2(QWidget* parent = nullptr);

    // The controls as designed; each objectName is its member's name.
    DirectoryListBox* DirectoryListBox1 = nullptr;
    DriveComboBox* DriveComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

    // The window's logic (gui::FolderWindow: showing, current folder, file
    // list, locking, hand-over and the handlers).
    gui::FolderWindow& Logic() { return *m_logic; }

    void ShowWindow() { m_logic->ShowWindow(); }
    std::string CurrentFolder() const { return m_logic->CurrentFolder(); }
    void RereadFileList() { m_logic->RereadFileList(); }
    const gui::FileNameList& FileNames() const { return m_logic->FileNames(); }
    void SetLocked(bool locked) { m_logic->SetLocked(locked); }

    // Makes the window a transient of `owner` for the window system: it
    // stays modeless and as designed, but has no task-bar entry of its own
    // and stays in front of `owner`.
    void SetOwnerWindow(QWidget& owner);

protected:
    // Closing from the title bar only hides the window; it keeps its state.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();

    std::string PathFieldText() const override;
    void SetPathFieldText(const std::string& text) override;
    void CentreOnDesktop() override;
    void ShowInFront() override;
    void HideWindow() override;
    void FocusFolderList() override;
    void LockLists(bool locked) override;

    std::unique_ptr<gui::FolderWindow> m_logic;
};

// The folder selection window; nullptr until start-up creates it.
extern TForm2* Form2;
