#pragma once

#include <string>

namespace gui {

// A message box that the windows show. Texts are UTF-8.
struct MessageBox {
    enum class Kind {
        ErrorBox,       // system message box, error icon, OK (the error display)
        InformationBox, // system message box, information icon, OK
        ErrorDialog,    // standard message dialog in its error kind, OK
    };
    Kind kind;
    std::string caption;
    std::string text;
};

// What the window logic needs of the front end's application object.
// Implemented once per front end; every call is made on the event loop's
// thread.
class Shell {
public:
    virtual ~Shell() = default;

    // The application title as start-up set it (kApplicationTitle): the
    // caption of every error box.
    virtual std::string Title() const = 0;

    // Shows `box` modal to the whole application and returns when it is
    // closed (events are dispatched meanwhile, as in any modal loop).
    virtual void ShowMessageBox(const MessageBox& box) = 0;

    // The event pump of a run: handles every pending event, then returns.
    virtual void PumpEvents() = 0;

    // Posts the termination request and returns at once (Termination.h says
    // what taking it does).
    virtual void RequestTermination() = 0;

    // A request to stop from outside (Ctrl-C, TERM, HUP) reached the error
    // display as Interrupted: end the program without a box.
    virtual void EndForInterruption() = 0;
};

} // namespace gui
