#pragma once

#include "gui-win32/Form.h"
#include "gui-win32/TProgressBar.h"

#include <string>

// The main window: version label, the chosen folder (shortened) in a
// read-only path field with the full path as its hint, "Wybierz",
// "Konwertuj", "Koniec", and the progress bar of a run along the bottom edge.
class TForm1 : public Form {
public:
    TForm1();

    // The controls, in the order of the window's design.
    HWND Button1 = nullptr; // "Konwertuj"
    HWND Button3 = nullptr; // "Koniec"
    HWND Label3 = nullptr;  // version label
    HWND Label1 = nullptr;  // "Pliki źródłowe"
    HWND Button4 = nullptr; // "Wybierz"
    HWND Edit1 = nullptr;   // path field, read-only
    TProgressBar ProgressBar1;

    // "Select" in the folder selection window hands its path over here.
    void SetPath(const std::wstring& shortened, const std::wstring& full);

    void FormCreate();
    void Button1Click();
    void Button3Click();
    void Button4Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateControls();

    HFONT m_font = nullptr;
    HFONT m_buttonFont = nullptr;
    HFONT m_versionFont = nullptr;
    HWND m_hint = nullptr;
    std::wstring m_hintText;
};

extern TForm1* Form1;
