#pragma once

#include "gui-qt/DirectoryListBox.h"
#include "gui-qt/DriveComboBox.h"
#include "gui-qt/FileListBox.h"
#include "conversion/ConvertFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>

class QCloseEvent;

// The folder selection window: a drive chooser, a folder list, the current
// folder's files, a path field, "Select" and "Abort". One window for the
// program's life: created hidden, shown modeless by the main window, hidden
// again by "Select", "Abort" or its title bar, keeping all its state.
// Every handler that input reaches runs through TApplication::Guard, so a
// failure (IoError for a folder or drive that cannot be entered) ends that
// handler, is shown by the error display and leaves the window usable.
class TForm2 : public QWidget {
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

    // Shows the window modeless, raises and activates it. The first showing
    // centres it on the desktop, reads the drive list and selects the
    // start-up folder's drive, so the lists and the path field show the
    // start-up folder. Failures of that first selection are shown by the
    // error display; the window is shown all the same.
    void ShowWindow();

    // The folder list's current folder.
    std::string CurrentFolder() const;

    // Lists the file list's folder again from disk. Throws IoError (items
    // kept) when the folder can no longer be entered or listed.
    void RereadFileList();

    // The file list's items, read by position as they stand.
    const FileNameList& FileNames() const;

    // While locked (a conversion run), the drive chooser and the folder list
    // take no input, so the current folder and the file list stay put.
    void SetLocked(bool locked);

    // The main window's path field, which "Select" writes.
    void SetHandOverField(QLineEdit* field);

    // Handlers.
    void FormCreate();
    void DriveComboBox2Change();
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void FileListBox1Click();
    void Button1Click();
    void Button2Click();

protected:
    // Closing from the title bar only hides the window; it keeps its state.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();

    std::string m_startupFolder;
    bool m_shownBefore = false;
    QLineEdit* m_handOverField = nullptr;
};

// The folder selection window; nullptr until start-up creates it.
extern TForm2* Form2;
