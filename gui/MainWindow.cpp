#include "gui/MainWindow.h"

#include "gui/ErrorDisplay.h"
#include "gui/RunAccount.h"
#include "gui/PacedProgress.h"
#include "gui/WindowTexts.h"
#include "conversion/ConvertFolder.h"
#include "display/RefusedLogsText.h"
#include "display/ShortenPath.h"
#include "display/SkippedFilesText.h"
#include "display/VersionText.h"
#include "platform/PathSeparator.h"

namespace gui {

namespace {
// During a run the folder selection window's lists take no input, so that
// its folder and file list, which the run reads as it goes, stay put; and a
// second press of "Konwertuj" starts nothing.
class RunLock {
public:
    RunLock(bool& running, FolderWindow& folderWindow)
        : m_running(running), m_folderWindow(folderWindow) {
        m_running = true;
        m_folderWindow.SetLocked(true);
    }
    ~RunLock() {
        m_folderWindow.SetLocked(false);
        m_running = false;
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    bool& m_running;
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
    if (m_running) {
        return;
    }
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
    PacedProgress paced(m_bar, m_shell);
    RunAccount account(paced, m_folderWindow->FileNames());
    // The converted logs are validated in the run's own pass over them.
    cabrillo::LogValidator validator(account);
    try {
        RunLock lock(m_running, *m_folderWindow);
        m_folderWindow->RereadFileList();
        const conversion::FileNameList& names = m_folderWindow->FileNames();
        // Every name counts, also those the run skips; an empty list is
        // refused by the bar's range.
        m_bar.SetMin(0);
        m_bar.SetMax(static_cast<int>(names.Count()) - 1);
        m_bar.Show();
        try {
            conversion::ConvertFolder(
                folder, names, account, [&paced] { paced.Pump(); }, &account, &validator);
        } catch (...) {
            paced.Finish();
            throw;
        }
        paced.Finish();
    } catch (...) {
        // A failure on a file names it; one before the run came to a file
        // is shown as it is, by the handler's guard.
        const std::optional<std::string>& failed = account.Current();
        if (!failed) {
            throw;
        }
        const std::string path = PathInFolder(folder, *failed);
        ShowCurrentRunFailure(m_shell,
                              display::ShortenPath(path, kPathFieldLimit, platform::PathSeparator()));
        return;
    }
    m_bar.Hide();
    // Files that are not text are named under the message, then the errors
    // for which a contest robot would refuse a log.
    const std::string text = display::WithRefusedLogs(
        display::WithSkippedFiles(kAllConvertedMessage, account.Skipped()), account.RefusedLogs(),
        account.FirstErrors(), account.Errors(), folder);
    m_shell.ShowMessageBox({MessageBox::Kind::InformationBox, kInformationCaption, text});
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
