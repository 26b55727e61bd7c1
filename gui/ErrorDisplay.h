#pragma once

#include "gui/Shell.h"

#include <string>
#include <utility>

namespace gui {

// What the error display does with a failure that left an event handler.
struct FailureDisplay {
    // A request to stop (Interrupted): the run has stopped safely; the
    // program ends without a box, since no one may be there to close it.
    bool endProgram = false;
    // Otherwise the error box's text: the message with the full-stop rule.
    std::string text;
};

// The display of the failure being handled; call only inside a catch block.
FailureDisplay DisplayOfCurrentFailure() noexcept;

// The error display for the failure being handled in a catch block: the error
// box captioned with the shell's application title, or the end of the
// program.
// A failure of the box itself goes nowhere: nothing is left to show it.
void ShowCurrentFailure(Shell& shell) noexcept;

// The error display for a run's failure that concerns one file, whose path
// the windows show as `shownPath`: the box names the file under the message
// and says that the files after it were left as they are
// (display/FailedFileText.h).
void ShowCurrentRunFailure(Shell& shell, const std::string& shownPath) noexcept;

// Runs `handler`; a failure leaving it is shown by the error display and goes
// no further. Front ends run every event handler through this, at the
// innermost dispatch.
template <class Handler> void Guard(Shell& shell, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentFailure(shell);
    }
}

} // namespace gui
