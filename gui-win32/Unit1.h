#pragma once

#include "gui-win32/Form.h"
#include "gui/MainWindow.h"
#include "gui/ProgressBar.h"

#include <string>

// The main window on Win32 controls: version label, the chosen folder
// (shortened) in a read-only path field with the full path as its hint,
// "Wybierz", "Konwertuj", "Koniec", and the progress bar of a run along the
// bottom edge. What it does is the window logic's (gui::MainWindow); this
// class draws it and passes the buttons on.
class TForm1 : public Form, public gui::MainWindowView, public gui::ProgressBarView {
public:
    TForm1();

    gui::MainWindow& Logic() { return m_logic; }

    // The controls, in the order of the window's design.
    HWND Button1 = nullptr; // "Konwertuj"
    HWND Button3 = nullptr; // "Koniec"
    HWND Label3 = nullptr;  // version label
    HWND Label1 = nullptr;  // "Pliki źródłowe"
    HWND Button4 = nullptr; // "Wybierz"
    HWND Edit1 = nullptr;   // path field, read-only
    HWND ProgressBar1 = nullptr;

    // gui::MainWindowView
    bool PathFieldEmpty() const override;
    void SetPathField(const std::string& text) override;
    void SetPathHint(const std::string& hint) override;
    void SetVersionText(const std::string& text) override;

    // gui::ProgressBarView
    void ShowProgress(int min, int max, int position) override;
    void ShowBar(bool visible) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();

    HFONT m_font = nullptr;
    HFONT m_buttonFont = nullptr;
    HFONT m_versionFont = nullptr;
    HWND m_hint = nullptr;
    std::wstring m_hintText;
    gui::ProgressBar m_bar;
    gui::MainWindow m_logic;
};

extern TForm1* Form1;
