#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// A message box that the program shows. Every box goes through
// TApplication::ShowMessageBox, so that tests can answer them instead of a
// person.
struct MessageBoxRequest {
    enum class Kind {
        ErrorBox,       // system message box, error icon, OK (the error display)
        InformationBox, // system message box, information icon, OK
        ErrorDialog,    // standard message dialog in its error kind, OK
    };
    Kind kind;
    QString caption;
    QString text;
};

// The application object: our layer in place of the platform's. It owns the
// error display, through which every failure that leaves an event handler is
// shown, the event pump used by a conversion run and the termination request.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The one application object, or nullptr before it exists.
    static TApplication* Instance();

    // The application title: the caption of every error box.
    static QString Title();

    // Runs `handler`; a failure leaving it is shown by the error display and
    // goes no further. Every event handler of the windows goes through this.
    template <class Handler> static void Guard(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            ShowCurrentException();
        }
    }

    // The error display for the failure being handled in a catch block.
    static void ShowCurrentException() noexcept;

    // Shows a message box modally, or hands it to the installed handler.
    static void ShowMessageBox(const MessageBoxRequest& request);
    using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;
    // Tests install a handler that records and answers the boxes; an empty
    // handler restores the real boxes.
    static void SetMessageBoxHandler(MessageBoxHandler handler);

    // Backstop: a failure that escapes an event anyway stops here.
    bool notify(QObject* receiver, QEvent* event) override;
};
