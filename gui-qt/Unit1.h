#pragma once

#include "gui/MainWindow.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QEvent;
class QShowEvent;
class TProgressBar;

// The main window: version label, the chosen folder (shortened) in a
// read-only path field, "Wybierz", "Konwertuj", "Koniec", and the progress
// bar of a conversion run along the bottom edge, drawn for the window logic
// gui::MainWindow, which holds its handlers.
class TForm1 : public QWidget, private gui::MainWindowView {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, in the order of the window's design. Each one's
    // objectName is its member name; the window owns them.
    QPushButton* Button1;       // "Konwertuj"
    QPushButton* Button3;       // "Koniec"
    QLabel* Label3;             // version label
    QLabel* Label1;             // "Pliki źródłowe"
    QPushButton* Button4;       // "Wybierz"
    QLineEdit* Edit1;           // path field, read-only; its tool tip is the full path
    TProgressBar* ProgressBar1; // hidden except during a run

    // The window's logic: its handlers, and where Form2 hands its path over.
    gui::MainWindow& Logic() { return *m_logic; }

    // Creation handler: start-up runs it once the global Form1 is set.
    void FormCreate() { m_logic->FormCreate(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool PathFieldEmpty() const override;
    void SetPathField(const std::string& text) override;
    void SetPathHint(const std::string& hint) override;
    void SetVersionText(const std::string& text) override;

    std::unique_ptr<gui::MainWindow> m_logic;
    bool m_placed = false;
};

extern TForm1* Form1;
