#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QEvent;
class QShowEvent;
class TProgressBar;

// The main window: version label, the chosen folder (shortened) in a
// read-only path field, "Wybierz", "Konwertuj", "Koniec", and the progress
// bar of a conversion run along the bottom edge.
class TForm1 : public QWidget {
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

    // Creation handler: start-up runs it once the global Form1 is set.
    void FormCreate();

    // Converts the folder chosen in Form2. A failure leaves at once, with the
    // bar as it stands; only a run that ends normally hides the bar and
    // reports success.
    void Button1Click();
    // Requests termination; a running conversion still finishes.
    void Button3Click();
    // Shows Form2, modeless, in front.
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_placed = false;
};

extern TForm1* Form1;
