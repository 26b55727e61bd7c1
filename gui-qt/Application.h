#pragma once

#include "gui/ErrorDisplay.h"
#include "gui/Shell.h"
#include "gui/Termination.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

// A message box that the program shows. Every box goes through
// TApplication::ShowMessageBox, so that tests can answer them instead of a
// person.
struct MessageBoxRequest {
    using Kind = gui::MessageBox::Kind;
    Kind kind;
    QString caption;
    QString text;
};

// The application object: our layer in place of the platform's. It owns the
// windows, runs the event loop, and is the window logic's shell (the message
// boxes, the event pump used by a conversion run, the termination request);
// when the loop stops is gui::Termination's rule.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The one application object, or nullptr before it exists.
    static TApplication* Instance();

    // The application title: the caption of every error box. Not Qt's
    // application display name, which Qt would append to every window title.
    void SetTitle(const QString& title);
    static QString Title();

    // Creates a window of class Form and stores it in `reference` before
    // returning, so the caller can run its creation handler with the global
    // already set. The application owns the window until DestroyForms, which
    // also resets `reference`. The first window created is the main window:
    // closing it requests termination, minimising it hides the others.
    template <class Form> Form* CreateForm(Form*& reference) {
        auto* form = new Form();
        reference = form;
        AdoptForm(form, [&reference] { reference = nullptr; });
        return form;
    }
    QWidget* MainForm() const { return m_mainForm; }

    // The event loop: shows the main window, dispatches events until a
    // termination request has been taken and the outermost dispatch has
    // returned, then destroys the windows. Returns the exit code, always 0.
    int Run();
    void DestroyForms();

    // The termination request: posts the request and returns at once. Whoever
    // dispatches it (the main loop, a run's event pump, a modal box) marks the
    // application terminated; the main loop stops when it is back at the top.
    // Every nested loop started before then (an information box at the end of
    // a run) runs normally.
    static void Terminate();
    bool Terminated() const { return m_termination.Terminated(); }

    // Makes a request to stop from outside (Ctrl-C, TERM, HUP) end the
    // program: outside a run at once, every open box and loop included; in a
    // run once the run has stopped at its next check, with its file left
    // whole, as after a failure but without an error box, since no one may be
    // there to close it. Call once, before Run.
    void EndOnInterruption();
    // Ends the program for a request to stop: outside a run every loop at
    // once, in a run once the run has stopped and its Interrupted reached
    // the error display.
    void EndForInterruption();

    // The event pump: handles every pending event and returns when none is
    // left.
    static void ProcessMessages();

    // Runs `handler`; a failure leaving it is shown by the error display and
    // goes no further. Every event handler of the windows goes through this.
    template <class Handler> static void Guard(Handler&& handler) noexcept {
        gui::Guard(Services(), std::forward<Handler>(handler));
    }

    // The error display for the failure being handled in a catch block.
    static void ShowCurrentException() noexcept;

    // The shell that the window logic calls.
    static gui::Shell& Services();

    // Shows a message box modally, or hands it to the installed handler.
    static void ShowMessageBox(const MessageBoxRequest& request);
    using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;
    // Tests install a handler that records and answers the boxes; an empty
    // handler restores the real boxes.
    static void SetMessageBoxHandler(MessageBoxHandler handler);

    // Backstop: a failure that escapes an event anyway stops here. Also
    // counts the nesting of dispatches, which the termination request needs.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OwnedForm {
        std::unique_ptr<QWidget> form;
        std::function<void()> resetReference;
    };

    void AdoptForm(QWidget* form, std::function<void()> resetReference);
    void MainFormStateChanged();

    QString m_title;
    std::vector<OwnedForm> m_forms;
    QWidget* m_mainForm = nullptr;
    std::vector<QPointer<QWidget>> m_hiddenWithMainForm;
    gui::Termination m_termination;
};
