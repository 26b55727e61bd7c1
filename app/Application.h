#pragma once

#include <QApplication>

#include <exception>
#include <string>
#include <utility>

// The application object: our layer in place of the platform's. It owns the
// error display, through which every failure that leaves an event handler is
// shown, the event pump used by a conversion run and the termination request.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The one application object, or nullptr before it exists.
    static TApplication* Instance();

    // Runs `handler`; a failure leaving it is shown by the error display and
    // goes no further. Every event handler of the windows goes through this.
    template <class Handler> static void Guard(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            ShowCurrentException();
        }
    }

    // Shows the failure being handled in a catch block.
    static void ShowCurrentException() noexcept;

    // Backstop: a failure that escapes an event anyway stops here.
    bool notify(QObject* receiver, QEvent* event) override;
};
