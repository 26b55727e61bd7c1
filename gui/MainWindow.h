#pragma once

#include "gui/FolderWindow.h"
#include "gui/ProgressBar.h"
#include "gui/Shell.h"

#include <string>

namespace gui {

// What a front end's main window does besides its progress bar.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    // Whether the read-only path field is empty; its text only decides
    // whether a folder was chosen.
    virtual bool PathFieldEmpty() const = 0;
    // The path field's text and its hint (tool tip): the hand-over of
    // "Select"; FormCreate empties the text.
    virtual void SetPathField(const std::string& text) = 0;
    virtual void SetPathHint(const std::string& hint) = 0;
    virtual void SetVersionText(const std::string& text) = 0;
};

// The main window's logic (TForm1's handlers). The front end owns the view
// and the progress bar model (drawing through its bar control), calls
// FormCreate once after creating the window, connects the folder selection
// window with SetFolderWindow (and hands this window to it as its
// HandOver), and calls the button handlers through its guard
// (ErrorDisplay.h).
class MainWindow : public HandOver {
public:
    MainWindow(MainWindowView& view, ProgressBar& bar, Shell& shell);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void SetFolderWindow(FolderWindow* folderWindow) { m_folderWindow = folderWindow; }

    // Creation handler: empties the path field, hides the bar, shows the
    // version text.
    void FormCreate();

    // "Konwertuj": converts the folder chosen in the folder selection
    // window. A failure leaves at once, with the bar as it stands; only a
    // run that ends normally hides the bar and reports success. Pressed
    // again while the run goes on, it does nothing: no control of the
    // window is turned off for a run, so the focus never moves on its own
    // and a repeated Enter lands on "Konwertuj" again.
    void Button1Click();
    // "Koniec": requests termination; a running conversion still finishes.
    void Button3Click();
    // "Wybierz": shows the folder selection window, modeless, in front.
    void Button4Click();

    void TakePath(const std::string& shortened, const std::string& full) override;

private:
    MainWindowView& m_view;
    ProgressBar& m_bar;
    Shell& m_shell;
    FolderWindow* m_folderWindow = nullptr;
    bool m_running = false;
};

} // namespace gui
