#include "gui/MainWindow.h"

#include "gui/PacedProgress.h"
#include "gui/WindowTexts.h"
#include "conversion/ConvertFolder.h"
#include "conversion/SkippedNames.h"
#include "display/SkippedFilesText.h"
#include "display/VersionText.h"

namespace gui {

namespace {
// During a run the controls that could start another run or change the folder
// selection window's folder and list are off: the run reads that list as it
// goes.
class RunLock {
public:
    RunLock(MainWindowView& view, FolderWindow& folderWindow)
        : m_view(view), m_folderWindow(folderWindow) {
        m_view.LockForRun(true);
        m_folderWindow.SetLocked(true);
    }
    ~RunLock() {
        m_folderWindow.SetLocked(false);
        m_view.LockForRun(false);
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    MainWindowView& m_view;
    FolderWindow& m_folderWindow;
};
} // namespace

MainWindow::MainWindow(MainWindowView& view, ProgressBar& bar, Shell& shell)
    : m_view(view), m_bar(bar), m_shell(shell) {}

void MainWindow::FormCreate() {
    m_view.SetPathField({});
    m_bar.Hide();
    m_view.SetVersionText(display::GetVersionText());
}

void MainWindow::Button1Click() {
    if (m_view.PathFieldEmpty()) {
        m_shell.ShowMessageBox(
            {MessageBox::Kind::ErrorDialog, kErrorDialogCaption, kNoFolderMessage});
        return;
    }
    if (m_folderWindow == nullptr) {
        return;
    }
    // The path field only decides whether a folder was chosen; the folder
    // itself is the one the folder selection window has open.
    const std::string folder = m_folderWindow->CurrentFolder();
    conversion::SkippedNames skipped;
    {
        RunLock lock(m_view, *m_folderWindow);
        m_folderWindow->RereadFileList();
        const conversion::FileNameList& names = m_folderWindow->FileNames();
        // Every name counts, also those the run skips; an empty list is
        // refused by the bar's range.
        m_bar.SetMin(0);
        m_bar.SetMax(static_cast<int>(names.Count()) - 1);
        m_bar.Show();
        PacedProgress paced(m_bar, m_shell);
        try {
            conversion::ConvertFolder(
                folder, names, paced, [&paced] { paced.Pump(); }, &skipped);
        } catch (...) {
            paced.Finish();
            throw;
        }
        paced.Finish();
    }
    m_bar.Hide();
    // Files that are not text are named under the message.
    m_shell.ShowMessageBox({MessageBox::Kind::InformationBox, kInformationCaption,
                            display::WithSkippedFiles(kAllConvertedMessage, skipped.Names())});
}

void MainWindow::Button3Click() {
    m_shell.RequestTermination();
}

void MainWindow::Button4Click() {
    if (m_folderWindow != nullptr) {
        m_folderWindow->ShowWindow();
    }
}

void MainWindow::TakePath(const std::string& shortened, const std::string& full) {
    m_view.SetPathField(shortened);
    m_view.SetPathHint(full);
}

} // namespace gui
